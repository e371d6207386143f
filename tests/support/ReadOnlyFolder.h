#pragma once
// Makes a folder unwritable for this test process, as a read-only settings or results folder is for its
// user: nothing in it can be created, rewritten, renamed or removed. A user loses the write permission
// on the folder and its files; root, whom permissions do not stop, gets the folder bind-mounted
// read-only in a mount namespace of the process's own, which nothing outside the process sees. When
// the machine allows neither, Ready() is false and Reason() says why (the test skips with it).
#include <string>

class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(std::string Folder);
    // The folder is writable again.
    ~TReadOnlyFolder();
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    bool Ready() const { return FReason.empty(); }
    const std::string& Reason() const { return FReason; }

private:
    std::string FFolder;
    std::string FReason;
    bool FMounted = false;

    void MountReadOnly();
    void RemoveWritePermissions();
    // A file created in the folder, when one can be, shows that it is still writable.
    bool StillWritable() const;
};
