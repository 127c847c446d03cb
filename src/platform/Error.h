#pragma once

#include <exception>
#include <string>

namespace kestrune {

// An error that ends a handler and reaches the general error report.
class Error : public std::exception {
public:
    explicit Error(std::wstring message);
    const std::wstring& Message() const noexcept { return message_; }
    const char* what() const noexcept override;

private:
    std::wstring message_;
    std::string narrow_;
};

// The system's own text for an error code, without trailing blanks and full stops.
std::wstring SystemErrorText(unsigned long code);

// Any exception's text, wide.
std::wstring ExceptionText(const std::exception& error);

}  // namespace kestrune
