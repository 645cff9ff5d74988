#include "state/store/invite_links.h"

#include "api/path_segment.h"

#include <QStringList>

#include <utility>

namespace tarvolin {

namespace {

QRegularExpression linkPattern(const QStringList &hosts)
{
    QStringList escaped;
    for (const QString &host : hosts)
        escaped << QRegularExpression::escape(host);
    // Nothing that belongs to a longer host, a user name or another address's path may come
    // right before the link, so "evil-" + host or "other.example/" + host is no invite link.
    const QString pattern = QStringLiteral(R"((?<![\w.@/:-])(?:https?://)?(?:)")
                            + escaped.join(u'|')
                            + QStringLiteral(R"()(?::\d+)?/invite/([A-Za-z0-9]{4,32})\b)");
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

InviteLinks::InviteLinks(QUrl site, const std::optional<QUrl> &direct) : m_site(std::move(site))
{
    QStringList hosts;
    if (!m_site.host().isEmpty())
        hosts << m_site.host();
    if (direct && !direct->host().isEmpty() && !hosts.contains(direct->host()))
        hosts << direct->host();
    if (!hosts.isEmpty())
        m_pattern = linkPattern(hosts);
}

QString InviteLinks::link(const QString &code) const
{
    QUrl link = m_site;
    // Tolerant parsing keeps the segment's percent-encoding as it is.
    link.setPath(QStringLiteral("/invite/") + pathSegment(code), QUrl::TolerantMode);
    link.setQuery(QString());
    link.setFragment(QString());
    return link.toString(QUrl::FullyEncoded);
}

QString InviteLinks::code(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.sliced(trimmed.lastIndexOf(u'/') + 1);
}

std::optional<QString> InviteLinks::in(const QString &text) const
{
    if (!m_pattern)
        return std::nullopt;
    const QRegularExpressionMatch match = m_pattern->match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

} // namespace tarvolin
