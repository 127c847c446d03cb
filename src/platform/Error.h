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

// Ends the handler that runs without any report, as when the program is
// asked to end while the handler still works.
class Abort {};

// The system's own text for an error code, without trailing blanks and full stops.
std::wstring SystemErrorText(unsigned long code);

// "Datei "<path>" kann nicht <what> werden. <the system's reason>"
std::wstring FileErrorText(const wchar_t* what, const std::wstring& path, unsigned long code);

// Any exception's text, wide.
std::wstring ExceptionText(const std::exception& error);

// The text an error is reported with: its own, ended by a full stop unless its
// last character is "." or comes before it.
std::wstring ErrorReportText(const std::exception& error);

}  // namespace kestrune
