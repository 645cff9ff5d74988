// Worded: a failure that carries the finished sentence to show, already in the user's language;
// the save bar shows it unchanged.
#pragma once

#include <QString>

#include <exception>

namespace tarvolin {

class Worded : public std::exception
{
public:
    explicit Worded(QString sentence) : m_sentence(std::move(sentence)) {}

    const QString &sentence() const { return m_sentence; }
    const char *what() const noexcept override { return "worded failure"; }

private:
    QString m_sentence;
};

} // namespace tarvolin
