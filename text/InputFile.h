#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

/// Device and inode of an open file, to tell whether two names are one file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// A file that is only read: opened once read-only and non-blocking, refused unless it is a
/// regular file. Throws FileError (path as given) on every failure. A file that grows while
/// it is read is read to its (new) end.
class InputFile {
public:
    /// While one lives, every InputFile read on its thread tells it how far it got: the
    /// progress bar of work that reads files, without the work knowing of it. onRead may
    /// throw to stop the work; the exception leaves Read as any failure of the read would.
    class ProgressScope {
    public:
        using Callback = std::function<void(const InputFile& file, std::uint64_t consumed)>;
        explicit ProgressScope(Callback onRead);
        ~ProgressScope();
        ProgressScope(const ProgressScope&) = delete;
        ProgressScope& operator=(const ProgressScope&) = delete;

    private:
        friend class InputFile;
        Callback m_onRead;
        ProgressScope* m_pOuter;
    };

    explicit InputFile(std::u16string path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /// Up to size bytes; 0 only at the end. A file that ends before the size it had when
    /// opened is "file changed while reading".
    std::size_t Read(void* buffer, std::size_t size);
    /// Reads until size bytes or the end; less than size only at the end.
    std::size_t ReadFull(void* buffer, std::size_t size);
    /// Up to size bytes from offset on, without moving the position or counting them as read
    /// (a look ahead); less than size only at the end.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;
    /// Back to the first byte, to read the file again from the start.
    void Rewind();
    const std::u16string& Path() const { return m_path; }
    FileIdentity Identity() const { return m_identity; }
    std::uint64_t SizeAtOpen() const { return m_sizeAtOpen; }
    /// Bytes read since the open or the last Rewind.
    std::uint64_t Consumed() const { return m_consumed; }

private:
    std::u16string m_path;
    int m_fd = -1;
    FileIdentity m_identity;
    std::uint64_t m_sizeAtOpen = 0;
    std::uint64_t m_consumed = 0;
};
