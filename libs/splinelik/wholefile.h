#pragma once
// The fit's two files in the current folder, "monitor" and "hat.txt", each written whole
// as a plain file. Written by LOOPP; "monitor" is read by the program, "hat.txt" by nobody.

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace splinelik {

// A file of the current folder that is written under a temporary name and takes its own
// name only when complete. The temporary's name is one no other process takes (it holds
// this process's number, and is created only where nothing stands), so two processes
// writing the same file in one folder never write into, or remove, each other's; the last
// to finish stands. Nothing that already stands at a name is opened or waited on: the
// file's own name is replaced by the rename, never opened, so a pipe, a device or a link
// there is replaced by the new file rather than written into. The temporary is removed
// again, by this object alone, unless the file was put in place: also after a failed write.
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
    std::string part_;  // the temporary's name, once created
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
