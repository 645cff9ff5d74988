// Light colouring of fenced code: comments, strings, numbers and keywords. One lexer serves every
// language; the fence's tag only picks the comment markers.
#pragma once

#include <QList>
#include <QString>

namespace tarvolin {

enum class CodeToken { Plain, Comment, String, Number, Keyword };

// One run of the code; the runs of a result follow each other and together give the code back.
struct CodeRun {
    CodeToken token = CodeToken::Plain;
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const CodeRun &) const = default;
};

// How much of a block is coloured; what follows is one plain run. Every coloured run costs the
// layout a format of its own, and the code comes from anyone who can post.
inline constexpr qsizetype kColouredLength = 8000;

// The runs of `code` fenced with the lower-case tag `lang` ("" without one). Without colouring
// (no tag, or a plain-text tag) one plain run holds the whole code.
QList<CodeRun> highlight(const QString &code, const QString &lang);

} // namespace tarvolin
