#pragma once
// How the core tells the user that a picture or mask entry could not be shown. The core has no user
// interface of its own: the application installs a handler (it shows an error box); without one,
// nothing is shown.
#include <functional>
#include <string>

using TEntryErrorHandler = std::function<void(const std::string& Message)>;

// The handler is called on the GUI thread, synchronously, with the error's text. The reader calls it at
// most once for each of its pictures and mask files, and once for pictures larger than its frames, so
// few texts ever come. It may be entered again while it is still running, because a modal box keeps the
// display repainting: a handler that shows a box should show what arrives meanwhile after its box
// closes rather than stack boxes.
void SetEntryErrorHandler(TEntryErrorHandler Handler);
void ReportEntryError(const std::string& Message);
