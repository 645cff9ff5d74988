/*
 * Keeps a side panel in step with the person at the other end of the open conversation. Workspace,
 * presence, theme and language changes lead to rebuild, which finds that person and replaces the
 * whole body. When the person differs from the last one, rebuild also drops the shared data and
 * starts fetchShared, which stores its answer and calls rebuild again. The body is therefore built
 * from m_shared as it stands, with a reduced form until the answer arrives. The summary rows and
 * the button at the end lead to the full profile through openFull.
 */
#include "ui/profiles/dm_profile.h"

#include "design_system/looks.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/store/conversations.h"
#include "state/store/people.h"
#include "state/store/place.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/theme_change.h"
#include "ui/common/themed_icon.h"
#include "ui/games/live_views.h"
#include "ui/profiles/full_profile.h"
#include "ui/profiles/person_lines.h"
#include "ui/profiles/profile_head.h"
#include "ui/profiles/profiles_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/text/time_text.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace profiles_metrics;

namespace {

// The bordered box of the shared counts.
class SummaryBox : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(p, rect(), groupRadius,
                         QPen(TarvolinTheme::paletteOf(this).border, tokens::thinLine));
        // The divider between the two rows, indented at both ends.
        const qreal middle = height() / 2 + 0.5;
        // The rows are stacked without spacing and share the height, so the middle is their
        // border. The half pixel centres a one pixel line on a pixel row: a height of 80 gives
        // 40.5.
        p.drawLine(QPointF(dividerIndent, middle), QPointF(width() - dividerIndent, middle));
    }
};

// A row of the summary: an icon, its label and a count; it opens the full profile on the tab of
// what it counts.
class CountRow : public QAbstractButton
{
public:
    CountRow(const QString &icon, const QString &label, qsizetype count, QWidget *parent) : QAbstractButton(parent)
    {
        setMinimumHeight(summaryRow);
        setCursor(Qt::PointingHandCursor);
        // The button has no text of its own, so label and count are joined for screen readers.
        setAccessibleName(label + u' ' + QString::number(count));
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(dividerIndent, 0, dividerIndent, 0);
        line->setSpacing(cardGap);
        line->addWidget(new ThemedIcon(icon, summaryIcon, &TarvolinPalette::textSecondary, this));
        line->addWidget(new ElidedLabel(label, cardText, &TarvolinPalette::text, this), 1);
        line->addWidget(new ElidedLabel(QString::number(count), cardText, &TarvolinPalette::textSecondary, this));
        // Runs after all children exist. They would otherwise be the widgets under the mouse, and
        // presses should land on the button itself.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // QAbstractButton does not take its size from a layout, so the layout's hint is passed on.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // At rest nothing is drawn, and the outlined box behind shows through.
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(TarvolinTheme::paletteOf(this).hover);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), groupRadius, groupRadius);
    }

    // The highlight depends on underMouse, so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
};

}  // namespace

DmProfile::DmProfile(Workspace &workspace, QWidget *parent, GameActions *games)
    : QScrollArea(parent), m_ws(workspace), m_games(games)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(&m_ws, &Workspace::changed, this, &DmProfile::rebuild);
    // Presence changes arrive for lists of accounts; a rebuild is worth it only if the person
    // shown is among them.
    connect(&m_ws.people(), &People::presencesChanged, this, [this](const QList<QString> &ids) {
        if (ids.contains(m_accountId))
            rebuild();
    });
    // A reset names no accounts, so the person shown may be affected and the body is rebuilt
    // regardless.
    connect(&m_ws.people(), &People::presencesReset, this, &DmProfile::rebuild);
    rebuild();
}

void DmProfile::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    // Texts and some colours are fixed when the body is made, so both kinds of change need a new
    // one.
    if (isThemeChange(event) || event->type() == QEvent::LanguageChange)
        rebuild();
}

void DmProfile::rebuild()
{
    // Signals may still arrive once the workspace is disposed; its stores are not read after that.
    if (m_ws.isDisposed())
        return;
    const std::optional<QString> channelId = m_ws.place().channelId();
    const Conversation *conversation = channelId ? m_ws.conversations().find(*channelId) : nullptr;
    const Member *other = conversation ? conversation->other(m_ws.account().me().id) : nullptr;
    // With no open channel, no known conversation or no other person, nothing is replaced and the
    // last body stays.
    if (!other)
        return;
    // Another person: what is shared is asked again, and the old answer is never shown for them.
    if (other->accountId != m_accountId) {
        // The id is stored before the fetch starts, because fetchShared compares its answer
        // against it. The rebuild after the answer then finds the same id and does not fetch
        // again.
        m_accountId = other->accountId.text();
        m_shared.reset();
        m_tasks.cancelAll();
        m_tasks.start([&] { return fetchShared(m_accountId); }, QStringLiteral("profiles: side panel shared"));
    }
    setAccessibleName(L10n::of().profileOf(other->displayName));
    // The old body may be the sender of what asked for the rebuild.
    if (QWidget *old = takeWidget()) {
        // takeWidget gives up ownership, so the body is deleted by hand. Leaving it in place would
        // let setWidget delete it at once, perhaps during its own click handler.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    setWidget(makeBody(*other));
}

// The id is taken by value: m_accountId may change while the coroutine waits, and the comparison
// afterwards needs the id that was asked for.
QCoro::Task<> DmProfile::fetchShared(QString accountId)
{
    QPointer self(this);
    std::optional<PersonShared> answer;
    try {
        answer = co_await m_ws.people().shared(accountId);
    } catch (...) {
        // The empty look and the empty summary stay; nothing is reported.
    }
    // The panel may have been destroyed during the wait, so self is tested first; m_accountId may
    // be read only if it still exists. An answer for a person no longer shown is dropped.
    if (!self || !answer || accountId != m_accountId)
        co_return;
    m_shared = std::move(answer);
    rebuild();
}

// Returns a body without a parent; setWidget in rebuild takes ownership. The link, the about text
// and the summary need m_shared, while the names, status and presence are shown without it.
QWidget *DmProfile::makeBody(const Member &person)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const PresenceStatus status = m_ws.people().statusOf(person.accountId.text());
    auto *body = new QWidget;
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, cardPaddingBottom);
    outer->setSpacing(0);
    outer->addWidget(new ProfileHead({.look = m_shared ? m_shared->look : Look{}, .name = person.displayName,
                                      .avatarUrl = person.avatarUrl.value_or(QString()), .status = status,
                                      .avatarSize = panelAvatar, .coverHeight = panelCover,
                                      .ringColour = palette.surface}, body));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(cardPaddingX, cardGap, cardPaddingX, 0);
    column->setSpacing(cardGap);
    outer->addLayout(column);
    column->addLayout(person_lines::nameLine(settingsLabel(person.displayName, displayName, &TarvolinPalette::text, body),
                                             m_ws, person.accountId.text(), body));
    column->addWidget(new ElidedLabel(u'@' + person.username, cardText, &TarvolinPalette::textSecondary, body));
    person_lines::addStatus(column, status, body);
    person_lines::addPresence(column, m_ws, person.accountId.text(), body, m_games);
    if (m_shared && m_shared->twitchLogin)
        column->addWidget(new TwitchChannelLink(*m_shared->twitchLogin, {}, body), 0, Qt::AlignLeft);
    person_lines::addFriendButton(column, m_ws, person, body);
    if (m_shared)
        person_lines::addAbout(column, m_shared->look.bio, body);
    addSummary(column, body);
    outer->addStretch();
    return body;
}

void DmProfile::addSummary(QVBoxLayout *column, QWidget *parent)
{
    // Keeps some room where the summary will stand while there is no answer, which is also the
    // lasting state after a failed fetch.
    if (!m_shared) {
        column->addSpacing(summaryPlaceholder);
        return;
    }
    const L10n &l10n = L10n::of();
    auto *box = new SummaryBox(parent);
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const std::initializer_list<std::tuple<const char *, QString, qsizetype, int>> counts{
        {"server", l10n.mutualServers(), m_shared->mutualGuilds.size(), full_profile::SharedServers},
        {"users", l10n.mutualFriends(), m_shared->mutualFriends.size(), full_profile::SharedFriends},
    };
    for (const auto &[icon, label, count, tab] : counts) {
        auto *row = new CountRow(QString::fromLatin1(icon), label, count, box);
        // The tab is captured by value, since the list it comes from is gone by the time of a
        // click.
        connect(row, &QAbstractButton::clicked, this, [this, tab] { openFull(tab); });
        rows->addWidget(row);
    }
    column->addWidget(box);
    column->addWidget(settingsLabel(l10n.memberSince(), cardHeading, &TarvolinPalette::textSecondary, parent));
    // The moment is turned into local time before the day is taken from it: 23:30 UTC on 31 May is
    // already 1 June two hours further east.
    column->addWidget(person_lines::text(timeBySkeleton(l10n, m_shared->createdAt.toLocalTime(), "yMMMMd"),
                                         &TarvolinPalette::text, parent));
    auto *open = new QPushButton(m_shared->showcase ? l10n.viewShowcase() : l10n.openProfile(), parent);
    setLook(open, looks::outlined);
    connect(open, &QPushButton::clicked, this, [this] { openFull(full_profile::First); });
    column->addWidget(open);
}

void DmProfile::openFull(int tab)
{
    // The person is looked up at the click, so the profile opens with current data, and nothing
    // opens if the account is no longer known.
    if (const std::optional<Member> person = m_ws.people().person(m_accountId))
        openFullProfile(this, m_ws, *person, nullptr, tab);
}

} // namespace tarvolin
