#pragma once
// The font every pixel layout of the viewer was drawn for: a sans-serif face with Arial's metrics at
// 9 points (12 pixels at 96 DPI), so that a strip timecode fits its 72-pixel cell with a gap, "No
// Images" fits a 59-pixel thumbnail and the page tabs fit their bar. Liberation Sans has those metrics;
// texts it has no glyphs for (the Japanese translation) fall back to Noto Sans CJK JP. The program sets
// it at start, and the test programs do the same so that they measure what the user sees.
#include <QFont>

QFont ApplicationFont();
// Makes ApplicationFont the font of every widget of the running QApplication.
void UseApplicationFont();
