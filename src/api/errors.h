// The failures of the wire clients other than a refused request (see ApiError).
#pragma once

#include <stdexcept>
#include <string>

namespace tarvolin {

// Outside input that does not read: a body that is not UTF-8 or JSON, or a value of the wrong
// kind. `path` names where in the document the read failed ("members[3].user.id").
class FormatError : public std::runtime_error
{
public:
    FormatError(std::string path, const std::string &problem)
        : std::runtime_error(path.empty() ? problem : path + ": " + problem), m_path(std::move(path))
    {
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// No answer (or no whole exchange) within the allowed time.
class TimeoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The connection could not be made or broke: refused, reset, name not resolved.
class TransportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The task was cancelled by its owner: not a failure, and nothing is to be shown or logged.
class Cancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// Input the client turned down before sending anything. `code` names the check the way a refusal
// of the server would ("bad_email"), so the user reads the same sentence.
class ValidationError : public std::runtime_error
{
public:
    explicit ValidationError(std::string code) : std::runtime_error(code), m_code(std::move(code))
    {
    }
    const std::string &code() const { return m_code; }

private:
    std::string m_code;
};

} // namespace tarvolin
