// The error thrown for content that cannot be read: it names the file, the place in it and what was expected.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

// what() is one of
//   "<file>:<line>: <message>"            a line of a text table (line 0: the file as a whole)
//   "<file>:<line>:<column>: <message>"   a place in a text file (a JSON syntax error)
//   "<file>: at <pointer>: <message>"     a value inside a JSON document, by JSON pointer
//   "<file>: <message>"                   the file as a whole
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, int line, const std::string& message)
        : ContentError(file + ":" + std::to_string(line) + ": " + message, file, line, 0, {}, message) {}
    ContentError(const std::string& file, int line, int column, const std::string& message)
        : ContentError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message, file, line,
                       column, {}, message) {}

    static ContentError AtPointer(const std::string& file, const std::string& pointer, const std::string& message) {
        return ContentError(file + ": at " + pointer + ": " + message, file, 0, 0, pointer, message);
    }
    static ContentError InFile(const std::string& file, const std::string& message) {
        return ContentError(file + ": " + message, file, 0, 0, {}, message);
    }

    const std::string& file() const { return file_; }
    int line() const { return line_; }      // 0 when no line applies
    int column() const { return column_; }  // 0 when no column applies
    const std::string& pointer() const { return pointer_; }
    const std::string& message() const { return message_; }

private:
    ContentError(const std::string& what, std::string file, int line, int column, std::string pointer, std::string message)
        : std::runtime_error(what),
          file_(std::move(file)),
          line_(line),
          column_(column),
          pointer_(std::move(pointer)),
          message_(std::move(message)) {}

    std::string file_;
    int line_;
    int column_;
    std::string pointer_;
    std::string message_;
};

}  // namespace engine
