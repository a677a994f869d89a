#pragma once
// The one base of every error the program reports: text() is what the error
// box, or the command-line tool, tells the user.

#include <QString>

#include <exception>
#include <string>

namespace movrek {

class Error : public std::exception {
public:
    virtual QString text() const = 0;
    const char *what() const noexcept override;

private:
    mutable std::string what_;
};

// An error that is its message: something about the user's data or request
// that the program cannot do, said in words.
class MessageError : public Error {
public:
    explicit MessageError(QString text) : text_(std::move(text)) {}
    QString text() const override { return text_; }

private:
    QString text_;
};

} // namespace movrek
