#pragma once
// The application's texts are UTF-8 std::strings; the widgets take QStrings.
#include <QString>

#include <string>

inline QString Q(const std::string& Text) { return QString::fromStdString(Text); }
