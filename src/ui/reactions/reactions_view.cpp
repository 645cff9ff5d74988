/*
 * Shows a message's reactions as tabs and, for the current tab, the people who reacted, in a
 * dialog or a narrow sheet. Everything funnels into refresh(): the constructor, a chosen tab and
 * the store's signals call it, and it compares what is shown with the newest message to decide
 * whether to rebuild the tabs or ask for people. loadPeople() waits for the answer and drops it if
 * a newer request or another tab has taken over. showPeople() then replaces the list with rows
 * that can open a profile or remove a reaction. openReactions() wraps the view in a modal dialog.
 */
#include "ui/reactions/reactions_view.h"

#include "design_system/motion.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/messages.h"
#include "state/store/place.h"
#include "state/store/servers.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/divider.h"
#include "ui/common/modal_layer.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/width_bands.h"
#include "ui/reactions/reaction_face.h"
#include "ui/reactions/reaction_people.h"
#include "ui/reactions/reactions_metrics.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace reactions_metrics;

namespace {

// Differs from -1 as well, which refresh() uses when there is no current reaction, so a failed
// request can never look like one already answered.
constexpr qint64 kAskAgain = -2;   // no count a reaction has


QWidget *divider(QWidget *parent)
{
    return new Divider(Qt::Horizontal, parent);
}

// A scrolling area that shows what lies under it, or the page background for the tabs.
QScrollArea *scrollArea(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which switches the content's background filling on.
    content->setAutoFillBackground(false);
    return scroll;
}

// One reaction's tab: its face and count; the current one tinted and marked.
class ReactionTab : public QPushButton
{
public:
    ReactionTab(QString key, qint64 count, const Expressions &expressions, bool narrow, QWidget *parent)
        : QPushButton(parent), m_key(std::move(key)), m_count(count), m_expressions(expressions),
          m_narrow(narrow)
    {
        setCheckable(true);
        setFixedHeight(narrow ? tabHeightNarrow : tabHeightWide);
        // The face is painted, not a label, so the key and count are given here for screen
        // readers.
        setAccessibleName(m_key + u' ' + QString::number(count));
        setCursor(Qt::PointingHandCursor);
        const QFont font = TarvolinTheme::font(reactions_metrics::count);
        // The count's own width is included: with a number 10 pixels wide the tab needs 18 + 8 +
        // 10 + 24 = 60.
        setMinimumWidth(tabFace + tabGap + QFontMetrics(font).horizontalAdvance(QString::number(count)) + 2 * 12);
    }

    const QString &key() const { return m_key; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side, so that the border's stroke is not cut off at the widget's
        // edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(isChecked() ? palette.accentSoft : (underMouse() ? palette.hover : Qt::transparent));
        // Narrow tabs show the current one by the border's colour; wide ones have no border and
        // get the bar at the left edge instead.
        painter.setPen(m_narrow ? QPen(isChecked() ? palette.accent : palette.border, tokens::thinLine) : Qt::NoPen);
        painter.drawRoundedRect(box, tabRadius, tabRadius);
        if (!m_narrow && isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.accent);
            painter.drawRect(QRectF(0, 0, tabBar, height()));
        }
        const QRectF face(12, (height() - tabFace) / 2.0, tabFace, tabFace);
        ReactionFace::paint(&painter, face, m_key, m_expressions, this);
        QFont font = TarvolinTheme::font(reactions_metrics::count);
        painter.setFont(font);
        painter.setPen(isChecked() ? palette.text : palette.textSecondary);
        painter.drawText(QRectF(face.right() + tabGap, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QString::number(m_count));
    }

private:
    QString m_key;
    qint64 m_count;
    // Borrowed from the view, which hands over its own member; a temporary passed here would
    // dangle by the first paint.
    const Expressions &m_expressions;
    bool m_narrow;
};

// The drag handle at the top of a sheet.
class Handle : public QWidget
{
public:
    // 8 pixels above and below the bar of 4 make 20.
    explicit Handle(QWidget *parent) : QWidget(parent) { setFixedHeight(handleHeight + 2 * 8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TarvolinTheme::paletteOf(this).borderStrong);
        painter.drawRoundedRect(QRectF((width() - handleWidth) / 2.0, 8, handleWidth, handleHeight),
                                handleRadius, handleRadius);
    }
};

} // namespace

// The form is fixed at construction: narrow stacks handle, title, a row of tabs and the people,
// wide puts a header over a column of tabs beside the people. Both branches must set m_tabsLayout,
// which rebuildTabs() fills without asking which form it is.
ReactionsView::ReactionsView(Workspace &workspace, Message message, Expressions expressions,
                             std::optional<QString> emoji, bool narrow, QWidget *parent)
    : QWidget(parent), m_workspace(workspace), m_message(std::move(message)),
      m_expressions(std::move(expressions)), m_emoji(std::move(emoji)), m_narrow(narrow)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new QLabel(L10n::of().reactions(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TarvolinTheme::font(reactions_metrics::title));
    title->setAccessibleDescription(QStringLiteral("heading"));

    auto *tabsBox = new QWidget(this);
    auto *tabsScroll = scrollArea(tabsBox, this);
    m_peopleBox = new QWidget(this);
    m_peopleLayout = new QVBoxLayout(m_peopleBox);
    m_peopleLayout->setContentsMargins(listPadding, listPadding, listPadding,
                                       narrow ? listBottomNarrow : listPadding);
    m_peopleLayout->setSpacing(0);
    auto *peopleScroll = scrollArea(m_peopleBox, this);

    if (narrow) {
        column->addWidget(new Handle(this));
        title->setContentsMargins(padding, 0, padding, 8);
        column->addWidget(title);
        m_tabsLayout = new QHBoxLayout(tabsBox);
        m_tabsLayout->setContentsMargins(padding, 0, padding, 8);
        m_tabsLayout->setSpacing(tabGapNarrow);
        tabsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The tabs' height of 40 plus the 8 pixels of margin below them.
        tabsScroll->setFixedHeight(tabHeightNarrow + 8);
        column->addWidget(tabsScroll);
        column->addWidget(divider(this));
        peopleScroll->setMaximumHeight(listMaxNarrow);
        column->addWidget(peopleScroll);
    } else {
        auto *header = new QHBoxLayout;
        header->setContentsMargins(padding, 8, 8, 8);
        header->addWidget(title, 1);
        auto *close = new IconAction(QStringLiteral("close"), L10n::of().close(),
                                     [this] { Q_EMIT closeAsked(); }, {}, false, this);
        close->setFixedSize(closeSize, closeSize);
        close->setIconSize(QSize(closeIcon, closeIcon));
        header->addWidget(close);
        column->addLayout(header);
        column->addWidget(divider(this));
        auto *body = new QHBoxLayout;
        body->setContentsMargins(0, 0, 0, 0);
        body->setSpacing(0);
        m_tabsLayout = new QVBoxLayout(tabsBox);
        m_tabsLayout->setContentsMargins(4, 4, 4, 4);
        m_tabsLayout->setSpacing(tabGapWide);
        tabsScroll->setFixedWidth(tabColumn);
        tabsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The viewport paints no background of its own, so the fill of the scroll area itself
        // shows behind the tabs.
        tabsScroll->setAutoFillBackground(true);
        tabsScroll->setBackgroundRole(QPalette::Window);
        body->addWidget(tabsScroll);
        body->addWidget(new Divider(Qt::Vertical, this));
        body->addWidget(peopleScroll, 1);
        auto *bodyBox = new QWidget(this);
        bodyBox->setLayout(body);
        // The height stays at 320 whatever the number of people, who scroll inside it; the narrow
        // list instead has only a maximum.
        bodyBox->setFixedHeight(bodyHeight);
        column->addWidget(bodyBox);
    }
    // A change anywhere in the workspace lands here, which is affordable because refresh() returns
    // early while the current key and its count are the same.
    connect(&workspace, &Workspace::changed, this, &ReactionsView::refresh);
    // Reactions tell only the messages' listeners.
    connect(&workspace.messages(), &Messages::reactionsChanged, this, [this](const QString &channelId) {
        if (channelId == m_message.channelId)
            refresh();
    });
    // Comes last, as it fills the tab and people layouts made above.
    refresh();
}

// The chosen reaction if the message still has it, else the first one, and none for a message
// without reactions. The choice itself is kept, so a reaction that disappears and returns is
// current again.
std::optional<QString> ReactionsView::current() const
{
    for (const Reaction &reaction : m_message.extras().reactions) {
        if (m_emoji && reaction.emoji == *m_emoji)
            return reaction.emoji;
    }
    if (m_message.extras().reactions.isEmpty())
        return std::nullopt;
    return m_message.extras().reactions.front().emoji;
}

void ReactionsView::choose(const QString &key)
{
    m_emoji = key;
    refresh();
}

// Null both for a person without a row and for a row that offers no removal. Placeholders are not
// in m_rows and so are not searched.
QAbstractButton *ReactionsView::removeButtonOf(const QString &accountId) const
{
    for (QWidget *row : m_rows) {
        if (row->property("accountId").toString() == accountId)
            return row->findChild<QAbstractButton *>(QStringLiteral("remove"));
    }
    return nullptr;
}

void ReactionsView::refresh()
{
    // The store's copy holds the newest counts.
    const MessageList &held = m_workspace.messages().messagesIn(m_message.channelId);
    // A message the store does not hold keeps the copy the view already has.
    if (const qsizetype row = held.rowOf(m_message.id); row >= 0)
        m_message = held[row].message();
    // Pins the first reaction as the choice, so a later change of order does not switch the tab
    // under the reader.
    if (!m_emoji && !m_message.extras().reactions.isEmpty())
        m_emoji = m_message.extras().reactions.front().emoji;
    QStringList keys;
    QList<qint64> counts;
    for (const Reaction &reaction : m_message.extras().reactions) {
        keys << reaction.emoji;
        counts << reaction.count;
    }
    const std::optional<QString> key = current();
    // The lists are compared in order, so a mere reordering rebuilds the tabs too. A new count on
    // another tab gets this far but leaves the people alone.
    if (keys != m_shownKeys || counts != m_shownCounts || key != m_shownKey) {
        // m_shownKey is not updated here, because the test further down still needs the old value
        // to notice a changed tab.
        m_shownKeys = keys;
        m_shownCounts = counts;
        rebuildTabs();
    }
    qint64 count = -1;
    for (const Reaction &reaction : m_message.extras().reactions) {
        if (key && reaction.emoji == *key)
            count = reaction.count;
    }
    // The workspace keeps the answer while the count stays, so only a new count asks again.
    if (key == m_shownKey && count == m_shownCount)
        return;
    // Recorded before the request starts, since loadPeople() checks its answer against these two.
    m_shownKey = key;
    m_shownCount = count;
    if (!key) {
        // No reactions are left, so the list is emptied without asking the store.
        showPeople({});
        return;
    }
    showPlaceholders();
    m_tasks.start([&] { return loadPeople(*key, count); }, QStringLiteral("reactions: people"));
}

void ReactionsView::rebuildTabs()
{
    // Deleted later, not at once: a click on a tab leads here through choose(), while that button
    // is still emitting its signal.
    for (QPushButton *tab : m_tabButtons)
        tab->deleteLater();
    m_tabButtons.clear();
    // Removes the layout's items, the closing stretch among them; the buttons themselves are dealt
    // with above.
    while (QLayoutItem *item = m_tabsLayout->takeAt(0))
        delete item;
    const std::optional<QString> key = current();
    for (const Reaction &reaction : m_message.extras().reactions) {
        auto *tab = new ReactionTab(reaction.emoji, reaction.count, m_expressions, m_narrow,
                                    m_tabsLayout->parentWidget());
        tab->setChecked(key && *key == reaction.emoji);
        // The key is copied into the handler, as the message's reactions can be replaced while the
        // tab exists.
        connect(tab, &QPushButton::clicked, this, [this, emoji = reaction.emoji] { choose(emoji); });
        m_tabsLayout->addWidget(tab);
        m_tabButtons << tab;
    }
    // Takes up the spare room, so the tabs stay together at the start.
    m_tabsLayout->addStretch(1);
}

void ReactionsView::showPlaceholders()
{
    // Clears the old people but leaves a stretch at the end, which is why the bars are inserted by
    // index and not appended after it.
    showPeople({});
    for (int i = 0; i < placeholderRows; ++i) {
        auto *row = new QWidget(m_peopleBox);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(rowGap);
        line->addWidget(new Bone(rowAvatar, rowAvatar, rowAvatar / 2.0, true, row));
        line->addWidget(new Bone(boneWidth, boneHeight, 5, false, row));
        line->addStretch(1);
        m_peopleLayout->insertWidget(i, row);
    }
}

// Key and count are taken by value because the coroutine outlives the locals of refresh().
QCoro::Task<> ReactionsView::loadPeople(QString key, qint64 count)
{
    QPointer self(this);
    // Numbers the requests. If tab A is asked as 4 and tab B as 5, the answer to 4 finds m_asks at
    // 5 and is dropped, whichever arrives first.
    const quint64 ask = ++m_asks;
    QList<Member> people;
    try {
        people = co_await m_workspace.messages().reactionPeople(m_message, key);
    } catch (...) {
        // The placeholders stay, and the next change of the store asks again.
        if (self && ask == m_asks)
            m_shownCount = kAskAgain;
        co_return;
    }
    // The view is tested first, since the other conditions read its members.
    if (!self || ask != m_asks || m_shownKey != key || m_shownCount != count)
        co_return;
    showPeople(people);
    Q_EMIT peopleShown();
}

void ReactionsView::showPeople(const QList<Member> &people)
{
    // Emptied before the widgets go, so removeButtonOf() never walks rows that are due for
    // deletion.
    m_rows.clear();
    while (QLayoutItem *item = m_peopleLayout->takeAt(0)) {
        // The stretch has no widget. Placeholders and person rows are both cleared here.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    for (const Member &person : people) {
        QWidget *row = personRow(person);
        m_peopleLayout->addWidget(row);
        m_rows << row;
    }
    m_peopleLayout->addStretch(1);
}

QWidget *ReactionsView::personRow(const Member &person)
{
    // The server's own record of the person has the newer picture.
    std::optional<QString> picture = person.avatarUrl;
    if (const std::optional<QString> &guildId = m_workspace.place().guildId()) {
        // The server's record wins only if it has a picture; otherwise the one that came with the
        // answer stays.
        if (const Member *member = m_workspace.servers().member(*guildId, person.accountId); member && member->avatarUrl)
            picture = member->avatarUrl;
    }
    const QString name = personName(m_workspace, person);
    auto *row = new QPushButton(m_peopleBox);
    row->setFlat(true);
    // removeButtonOf() finds the row by this property and the button by its object name, so both
    // strings must match there.
    row->setProperty("accountId", person.accountId.text());
    row->setAccessibleName(name);
    row->setFixedHeight(m_narrow ? rowHeightNarrow : rowHeightWide);
    row->setCursor(Qt::PointingHandCursor);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 4, 4);
    line->setSpacing(rowGap);
    line->addWidget(new Avatar(AvatarLook{.name = name, .picture = picture.value_or(QString()), .size = rowAvatar}, row));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(new ElidedLabel(name, reactions_metrics::name, &TarvolinPalette::text, row));
    names->addWidget(new ElidedLabel(u'@' + person.username, username, &TarvolinPalette::textMuted, row));
    line->addLayout(names, 1);
    const RemoveOffer offer = removeOffer(m_workspace, m_message, person.accountId.text());
    if (offer != RemoveOffer::None) {
        const QString tip = offer == RemoveOffer::Mine ? L10n::of().removeMyReaction()
                                                       : L10n::of().removeTheReaction();
        auto *remove = new IconAction(
            QStringLiteral("close"), tip,
            [this, row, id = person.accountId.text()] {
                m_tasks.start(
                    [&] {
                        // The reaction to remove is the one shown at the moment of the click, and
                        // the id is that of the row's person, who need not be the account itself.
                        return attempt(row, m_workspace.messages().unreact(
                                                m_message, m_shownKey.value_or(QString()), id));
                    },
                    QStringLiteral("reactions: remove"));
            },
            {}, false, row);
        remove->setObjectName(QStringLiteral("remove"));
        line->addWidget(remove);
    }
    // The handler is looked up at the click, since setOpenProfile() is called after the
    // constructor has run. Without one the click does nothing.
    connect(row, &QPushButton::clicked, this, [this, row, person] {
        if (m_openProfile)
            m_openProfile(row, person);
    });
    return row;
}

Expressions expressionsHere(const Workspace &workspace)
{
    const Place &place = workspace.place();
    const std::optional<QString> &guild = place.guildId();
    // Empty in a conversation or without a server, and ReactionFace then writes a server emoji as
    // its name.
    return guild && !place.conversation() ? workspace.servers().expressionsOf(*guild) : Expressions{};
}

// Finishes only when the dialog has closed. The message, expressions and callbacks are held by
// value across that wait, while the workspace is a reference and must outlive it.
QCoro::Task<> openReactions(QWidget *context, Workspace &workspace, Message message,
                            Expressions expressions, std::optional<QString> emoji,
                            ReactionsView::OpenProfile openProfile)
{
    if (!context)
        co_return;
    QWidget *window = context->window();
    // Measured once on opening; the view keeps its form if the window is resized afterwards.
    const bool narrow = width_bands::isNarrow(window->width());
    // The dialog belongs to the window and is destroyed with it if that goes during the wait, so
    // the pointer is tested before the cleanup.
    QPointer<QDialog> dialog = new QDialog(window);
    dialog->setWindowTitle(L10n::of().reactions());
    auto *fill = new QVBoxLayout(dialog);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *view = new ReactionsView(workspace, std::move(message), std::move(expressions), std::move(emoji),
                                   narrow, dialog);
    view->setOpenProfile(std::move(openProfile));
    fill->addWidget(view);
    QObject::connect(view, &ReactionsView::closeAsked, dialog, &QDialog::reject);
    co_await showModal(dialog, {.width = dialogWidth, .narrowForm = NarrowForm::Sheet, .eases = true});
    if (dialog)
        dialog->deleteLater();
}

} // namespace tarvolin
