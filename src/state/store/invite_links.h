// Invite links of the product site and the default server: making one for a code, taking the
// code out of a link, and finding the first invite link in a text.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <optional>

namespace tarvolin {

class InviteLinks
{
public:
    InviteLinks(QUrl site, const std::optional<QUrl> &direct);

    // The site with the path "/invite/" + code, no query and no fragment.
    QString link(const QString &code) const;
    // The text trimmed, cut at "/", its last piece: a bare code stays, a link gives its code.
    static QString code(const QString &text);
    // The code of the first link in `text` to one of the two hosts exactly, with or without
    // http or https and a port.
    std::optional<QString> in(const QString &text) const;

private:
    QUrl m_site;
    std::optional<QRegularExpression> m_pattern;   // none without a host
};

} // namespace tarvolin
