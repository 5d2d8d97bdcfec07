// The program's texts between the widgets (Unicode) and the engine and the
// settings file (8-bit text in the local code page; lengths count its bytes).
#pragma once

#include <QString>
#include <string>

namespace ftk {

// A field's text as the engine and init.cfg take it.
std::string localBytes(const QString& text);

// 8-bit text from init.cfg as a field shows it.
QString fromLocalBytes(const std::string& bytes);

// A file name typed or picked in the window, as the file system takes it.
std::string fileNameBytes(const QString& name);

// A file name from the file system, as a field shows it.
QString fromFileNameBytes(const std::string& bytes);

} // namespace ftk
