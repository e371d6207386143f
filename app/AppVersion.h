// The program's version text, generated from the build's project version.
#pragma once

const char* AppVersionText();
