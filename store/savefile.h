#pragma once
// Writes a whole file through a temporary file in the same folder that is renamed
// over the old file only when complete. Until commit() succeeds the old file
// stays as it was; a SaveFile dropped without commit removes its temporary file.

#include <QString>

#include <string>
#include <string_view>

namespace movrek {

class SaveFile {
public:
    explicit SaveFile(QString path); // IoError when the temporary file cannot be made
    ~SaveFile();
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    void write(std::string_view bytes);
    // Buffer for callers that build their bytes in place; flushed as it grows.
    std::string &buffer() { return buf_; }
    void flushIfFull();
    void commit();

    const QString &path() const { return path_; }

private:
    void flushBuffer();
    void discard() noexcept;

    QString path_;
    QByteArray tempName_;
    int fd_ = -1;
    std::string buf_;
};

} // namespace movrek
