#pragma once
// The errors of the results core. The message of each is the text the user sees.
#include <stdexcept>
#include <string>

// A read that could not be completed ("Stream read error"), or a file that is not what it claims.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A write that could not be completed ("Stream write error").
class EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that is not of this kind, or comes from a newer version.
class EzebFileError : public EReadError {
public:
    using EReadError::EReadError;
};

// Any error reported by the JPEG library ("JPEG error").
class EJpegError : public std::runtime_error {
public:
    EJpegError()
        : std::runtime_error("JPEG error")
    {
    }
};

// An error reported by zlib; the message is zlib's own text.
class EZlibError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
