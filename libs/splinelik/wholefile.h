#pragma once
// The fit's two files in the current folder, "monitor" and "hat.txt", each written whole
// as a plain file. Written by LOOPP; "monitor" is read by the program, "hat.txt" by nobody.

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace splinelik {

// A file of the current folder that is written under a temporary name, its own name and
// ".part", and takes its own name only when complete. Nothing that is not a plain file is
// opened or waited on: whatever already holds the temporary name (a leftover of a fit
// that was killed, a pipe, a link) is removed, not opened, and the temporary is created
// afresh; the file's own name is replaced by the rename, never opened, so a pipe, a
// device or a link there is replaced by the new file rather than written into. The
// temporary is removed again unless the file was put in place.
class WholeFile {
public:
    explicit WholeFile(const char* name);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Whether the temporary was created.
    bool opened() const { return fd_ >= 0; }

    // Where the bytes go; a failed write sets its badbit.
    std::ostream& stream() { return stream_; }

    // Writes out what is buffered, closes the temporary and renames it to the file's
    // name. False when any of that failed; the temporary is then gone.
    bool putInPlace();

private:
    // The buffer of stream_, written to the temporary's descriptor.
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int fd);
        bool writeOut();

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        int fd_;
        std::array<char, 8192> bytes_{};
    };

    std::string name_;
    std::string part_;
    int fd_ = -1;
    bool created_ = false;
    Buffer buffer_;
    std::ostream stream_;
    bool placed_ = false;
};

// Removes the file name of the current folder without opening it (a pipe there is never
// waited on). True when it is gone or was not there.
bool removeFile(const char* name);

}  // namespace splinelik
