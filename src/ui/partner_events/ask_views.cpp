/*
 * Builds the widgets for join requests around a team room: the leader's rows with their answer
 * buttons, and the asker's own card for the state of one request. Both constructors read the
 * stores once and lay everything out then; afterwards only the TimeLeft callbacks change what is
 * drawn, so a changed request needs a newly built widget. Presses go out through the shared
 * GameSearch, the partner store or the caller's join callback, and the handlers do not touch the
 * view themselves. The countdowns run on the caller's clock or, without one, on the partner
 * store's.
 */
#include "ui/partner_events/ask_views.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "design_system/tokens.h"
#include "l10n/l10n.h"
#include "state/partners/partners.h"
#include "state/store/account.h"
#include "state/store/people.h"
#include "state/store/workspace.h"
#include "state/teams/game_search.h"
#include "ui/actions/person_actions.h"
#include "ui/common/avatar.h"
#include "ui/common/elided_label.h"
#include "ui/common/themed_icon.h"
#include "ui/common/tone_label.h"
#include "ui/partner_events/ask_facts.h"
#include "ui/partners/partner_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

constexpr int kFace = 32;
constexpr int kHeldFace = 24;
// The face (32) plus the row's gap (8), so the facts line starts under the asker's name.
constexpr int kFactsIndent = 40;
constexpr int kButtonHeight = 40;
constexpr int kBlockGap = 8;
constexpr int kNoteIcon = 16;
constexpr int kJoinHeight = 44;
constexpr int kSmallIcon = 13;
constexpr int kBoxRadius = 7;

const tokens::TextStyle kMeta = tokens::bodySmall;

TimeLeft::Clock clockOf(Workspace &workspace, TimeLeft::Clock now)
{
    // An empty clock counts as not given, so the countdowns then follow the same clock as the
    // partner store.
    return now ? now : workspace.partners().hooks().now;
}

ToneLabel *wrapped(const QString &text, const tokens::TextStyle &style, QColor TarvolinPalette::*tone, QWidget *parent)
{
    auto *label = new ToneLabel(text, style, tone, parent);
    // Plain text keeps markup characters in a text literal; Qt would otherwise guess whether a
    // label's text is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A box in the highlight surface colour.
class Box : public QWidget
{
public:
    explicit Box(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is looked up at each paint, so a repaint is enough to follow a changed
        // palette.
        painter.setBrush(TarvolinTheme::paletteOf(this).accentSoft);
        painter.drawRoundedRect(QRectF(rect()), kBoxRadius, kBoxRadius);
    }
};

// A face that opens the person's profile when there is one to open.
class Face : public Avatar
{
public:
    Face(AvatarLook look, std::function<void(QWidget *)> onTap, QWidget *parent)
        : Avatar(std::move(look), parent), m_onTap(std::move(onTap))
    {
        // Without a callback the face gets no hand cursor, focus policy or accessible name here,
        // and both handlers below leave it inert.
        if (m_onTap) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
            setAccessibleName(L10n::of().theirProfile());
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release and only inside the face, so dragging off it before letting go
        // cancels the tap.
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap(this);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Space do what a click does, for keyboard users; other keys go on to Avatar.
        if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space))
            m_onTap(this);
        else
            Avatar::keyPressEvent(event);
    }

private:
    std::function<void(QWidget *)> m_onTap;
};

// The tone is resolved through the owner's palette into a plain colour here, so a look keeps the
// theme of the moment it was made.
TimeLeft::Look metaLook(QWidget *owner, const QString &text, QColor TarvolinPalette::*tone, int weight = tokens::regular)
{
    return TimeLeft::Look{.text = text, .color = TarvolinTheme::paletteOf(owner).*tone,
                          .font = TarvolinTheme::font(kMeta.withWeight(weight))};
}

} // namespace

AskList::AskList(Workspace &workspace, std::shared_ptr<GameSearch> search, PersonActions *people,
                 TimeLeft::Clock now, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_search(std::move(search)), m_people(people),
      m_now(clockOf(workspace, std::move(now)))
{
    setObjectName(QStringLiteral("ask-list"));
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A room with no entry gives an empty hash, which leads to two empty lists and a hidden
    // widget.
    const AskSplit split = askSplit(m_ws.partners().roomAsks().value(m_search->roomId));
    m_empty = split.pending.isEmpty() && split.held.isEmpty();
    if (!split.pending.isEmpty()) {
        auto *head = new QHBoxLayout;
        // Only waiting requests are counted: with 2 waiting and 1 seat held, the heading says 2.
        auto *count = new ElidedLabel(l10n.askRequests(QString::number(split.pending.size())),
                                      kMeta.withWeight(tokens::semiBold), &TarvolinPalette::text, this);
        count->setObjectName(QStringLiteral("ask-count"));
        head->addWidget(count, 1);
        head->addWidget(new ElidedLabel(l10n.askLives(), kMeta, &TarvolinPalette::textSecondary, this));
        column->addLayout(head);
        for (const RoomAsk &ask : split.pending)
            column->addWidget(pending(ask.first, ask.second));
    }
    for (const RoomAsk &ask : split.held) {
        // The held boxes have no outer margin and the column no spacing, so the gap is added here.
        // It is 8 between two boxes, and 16 after the last waiting row, which brings 8 of its own
        // below.
        column->addSpacing(kBlockGap);
        column->addWidget(held(ask.first, ask.second));
    }
    // An explicit hide outlasts showing the parent, so an empty list takes no room in the host's
    // layout.
    setVisible(!m_empty);
}

QWidget *AskList::face(const QString &accountId, int size, QWidget *parent)
{
    std::function<void(QWidget *)> onTap;
    if (m_people && m_people->canOpenProfile()) {
        // The callback copies the bare pointer and the id instead of holding the list. The
        // PersonActions object must therefore outlive every face made here.
        PersonActions *people = m_people;
        onTap = [people, accountId](QWidget *context) {
            // The profile gets the face's rectangle in global coordinates as its anchor: a face of
            // 32 whose corner is at (100, 200) on the screen gives a 32 by 32 rectangle from that
            // point.
            people->openProfile(context, QRect(context->mapToGlobal(QPoint()), context->size()), accountId);
        };
    }
    return new Face({.name = m_ws.people().nameOf(accountId), .size = qreal(size)}, std::move(onTap), parent);
}

// One waiting request: a row with face, name, countdown and the two answers, and below it the
// facts from askFacts. The countdown redraws through its callback; the rest stays as built.
QWidget *AskList::pending(const QString &accountId, const Ask &ask)
{
    const L10n &l10n = L10n::of();
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("ask-") + accountId);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, kBlockGap, 0, kBlockGap);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(kBlockGap);
    row->addWidget(face(accountId, kFace, block));
    auto *name = new ElidedLabel(m_ws.people().nameOf(accountId), tokens::labelLarge.withWeight(tokens::semiBold),
                                 &TarvolinPalette::text, block);
    row->addWidget(name);
    // The row's spacing of 8 and this -2 leave 6 between the name and the countdown.
    row->addSpacing(6 - kBlockGap);
    auto *left = new TimeLeft(
        ask.until,
        [block](const QString &text, bool expired) {
            // Once the request has run out, the countdown's own text is ignored and fixed words in
            // a fainter tone take its place.
            return expired ? metaLook(block, L10n::of().askExpired(), &TarvolinPalette::textMuted)
                           : metaLook(block, text, &TarvolinPalette::textSecondary);
        },
        block, m_now);
    left->setObjectName(QStringLiteral("ask-time-left"));
    row->addWidget(left);
    row->addStretch(1);
    auto *decline = new QPushButton(l10n.decline(), block);
    decline->setObjectName(QStringLiteral("ask-decline"));
    setLook(decline, looks::outlined);
    auto *accept = new QPushButton(l10n.accept(), block);
    accept->setObjectName(QStringLiteral("ask-accept"));
    setLook(accept, looks::filled);
    for (QPushButton *button : {decline, accept})
        button->setFixedHeight(kButtonHeight);
    // Only a store fit of None blocks accepting. Unknown leaves the button enabled, and the leader
    // decides with the warning from askFacts in view.
    accept->setEnabled(m_search->storeFit != StoreFit::None);
    // Each handler keeps its own share of the search and a copy of the id, so the search lives at
    // least as long as the buttons can be pressed.
    const std::shared_ptr<GameSearch> search = m_search;
    connect(decline, &QPushButton::clicked, this, [search, accountId] { search->decline(accountId); });
    connect(accept, &QPushButton::clicked, this, [search, accountId] { search->admit(accountId); });
    row->addWidget(decline);
    row->addWidget(accept);
    column->addLayout(row);

    const AskFacts facts = askFacts(l10n, *m_search, ask);
    auto *line = new QHBoxLayout;
    line->setContentsMargins(kFactsIndent, 0, 0, 0);
    line->setSpacing(4);
    if (facts.warning)
        line->addWidget(new ThemedIcon(QStringLiteral("warning"), kSmallIcon, &TarvolinPalette::warning, block), 0,
                        Qt::AlignTop);
    // A warning tints the whole line, not just the crossplay fact, because all facts are joined
    // into one label.
    auto *text = wrapped(facts.facts.join(QStringLiteral(" · ")), kMeta,
                         facts.warning ? &TarvolinPalette::warning : &TarvolinPalette::textSecondary, block);
    text->setObjectName(QStringLiteral("ask-facts"));
    // Room for two lines of text; whatever wraps beyond that is cut off.
    text->setMaximumHeight(2 * QFontMetrics(text->font()).lineSpacing());
    line->addWidget(text, 1);
    column->addLayout(line);
    return block;
}

// One held seat, without buttons: here the leader only watches the hold run down.
QWidget *AskList::held(const QString &accountId, const Ask &ask)
{
    const L10n &l10n = L10n::of();
    auto *box = new Box(this);
    box->setObjectName(QStringLiteral("held-") + accountId);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(kBlockGap, kBlockGap, kBlockGap, kBlockGap);
    row->setSpacing(kBlockGap);
    row->addWidget(face(accountId, kHeldFace, box), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ElidedLabel(m_ws.people().nameOf(accountId), tokens::labelLarge.withWeight(tokens::semiBold),
                                     &TarvolinPalette::text, box));
    texts->addWidget(wrapped(l10n.askConnecting(), kMeta, &TarvolinPalette::textSecondary, box));
    row->addLayout(texts, 1);
    // The lock takes the text's colour: green while the seat is held, faint once the hold ran out.
    auto *lock = new ThemedIcon(QStringLiteral("lock"), kSmallIcon, &TarvolinPalette::successText, box);
    // The same lock in the faint tone. Both are made before the countdown because its callback
    // switches between them.
    auto *gone = new ThemedIcon(QStringLiteral("lock"), kSmallIcon, &TarvolinPalette::textMuted, box);
    auto *left = new TimeLeft(
        ask.until,
        [box, lock, gone](const QString &text, bool expired) {
            // The two are set to opposite values on each call, so exactly one lock shows beside
            // the text.
            lock->setHidden(expired);
            gone->setVisible(expired);
            return expired ? metaLook(box, L10n::of().holdExpired(), &TarvolinPalette::textMuted)
                           : metaLook(box, L10n::of().askSeat(text), &TarvolinPalette::successText, tokens::semiBold);
        },
        box, m_now);
    left->setObjectName(QStringLiteral("held-time-left"));
    row->addWidget(lock, 0, Qt::AlignVCenter);
    row->addWidget(gone, 0, Qt::AlignVCenter);
    row->addWidget(left, 0, Qt::AlignVCenter);
    return box;
}

MyAsk::MyAsk(Workspace &workspace, std::shared_ptr<GameSearch> search, const Ask &ask, std::function<void()> onJoin,
             TimeLeft::Clock now, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("my-ask"));
    const L10n &l10n = L10n::of();
    const TimeLeft::Clock clock = clockOf(workspace, std::move(now));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBlockGap);
    // The user applies under their own account id; the same id goes into the call that withdraws
    // and the one that asks again.
    const QString me = workspace.account().me().id;
    switch (ask.state) {
    case AskState::Sent: {
        // The expired flag is ignored here: the look stays the same, and a request that ran out
        // has its own card under AskState::Expired.
        auto *left = new TimeLeft(
            ask.until, [this](const QString &text, bool) { return metaLook(this, text, &TarvolinPalette::textSecondary); },
            this, clock);
        left->setObjectName(QStringLiteral("my-ask-time-left"));
        // The countdown is created under this widget, and note() moves it into the box.
        column->addWidget(note(QStringLiteral("clock"), l10n.askSent(), left));
        auto *row = new QHBoxLayout;
        const Partners &partners = workspace.partners();
        auto *count = new ElidedLabel(
            l10n.askCount(QString::number(openAsks(partners.limit(), partners.remaining()))), kMeta,
            &TarvolinPalette::textSecondary, this);
        count->setObjectName(QStringLiteral("my-ask-count"));
        row->addWidget(count, 1);
        auto *withdraw = new QPushButton(l10n.withdrawRequest(), this);
        withdraw->setObjectName(QStringLiteral("my-ask-withdraw"));
        connect(withdraw, &QPushButton::clicked, this, [search, me] { search->apply(me, false); });
        row->addWidget(withdraw);
        column->addLayout(row);
        break;
    }
    case AskState::Accepted: {
        auto *join = new QPushButton(this);
        join->setObjectName(QStringLiteral("my-ask-join"));
        setLook(join, looks::filled);
        join->setFixedHeight(kJoinHeight);
        // The countdown draws the button's text, and disables it the moment the hold runs out.
        auto *left = new TimeLeft(
            ask.until,
            [join](const QString &text, bool expired) {
                const QString label = expired ? L10n::of().holdExpired() : L10n::of().askJoinHeld(text);
                join->setText(label);
                join->setEnabled(!expired);
                // The look is empty because the callback's real work is the side effect on the
                // button above.
                return TimeLeft::Look{.text = QString(), .color = {}, .font = join->font()};
            },
            join, clock);
        // The countdown takes no space but has to exist: without it the button would get no label
        // and would stay enabled after the hold ended.
        left->setFixedSize(0, 0);
        // The press only calls the host's callback, and an empty one makes it do nothing.
        connect(join, &QPushButton::clicked, this, [onJoin] {
            if (onJoin)
                onJoin();
        });
        column->addWidget(join);
        column->addWidget(wrapped(l10n.askAcceptedNote(), kMeta, &TarvolinPalette::textSecondary, this));
        break;
    }
    case AskState::Declined: {
        auto *ok = new QPushButton(l10n.offerOk(), this);
        ok->setObjectName(QStringLiteral("my-ask-ok"));
        const QString room = search->roomId;
        Partners *partners = &workspace.partners();
        // The press may come after the store is gone, so it goes through a guarded pointer and a
        // copied room id, and then does nothing.
        QPointer<Partners> store(partners);
        connect(ok, &QPushButton::clicked, this, [store, room] {
            if (store)
                store->dropMyAsk(room);
        });
        column->addWidget(note(QStringLiteral("close"), l10n.askDeclined(), ok));
        break;
    }
    case AskState::Expired: {
        auto *again = new QPushButton(l10n.askAgain(), this);
        again->setObjectName(QStringLiteral("my-ask-again"));
        // Asking again is the call that withdraws, with its second argument left at the default.
        connect(again, &QPushButton::clicked, this, [search, me] { search->apply(me); });
        column->addWidget(note(QStringLiteral("timer"), l10n.askExpiredNote(), again));
        break;
    }
    case AskState::Stopped:
        // No button here: a stopped request leaves the user nothing to answer, so note() gets no
        // end widget.
        column->addWidget(note(QStringLiteral("stop"), l10n.askStopped(), nullptr));
        break;
    }
}

// Builds the boxed line the Sent, Declined, Expired and Stopped cards share: icon, wrapping text
// and an optional widget at the end.
QWidget *MyAsk::note(const QString &icon, const QString &text, QWidget *end)
{
    auto *box = new Box(this);
    box->setObjectName(QStringLiteral("my-ask-note"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, kBlockGap, kBlockGap, kBlockGap);
    row->setSpacing(kBlockGap);
    row->addWidget(new ThemedIcon(icon, kNoteIcon, &TarvolinPalette::textSecondary, box), 0, Qt::AlignVCenter);
    auto *label = wrapped(text, tokens::labelLarge, &TarvolinPalette::text, box);
    label->setObjectName(QStringLiteral("my-ask-text"));
    row->addWidget(label, 1);
    if (end) {
        // The box becomes the owner, so the end widget is shown and destroyed together with it.
        end->setParent(box);
        row->addWidget(end, 0, Qt::AlignVCenter);
    }
    return box;
}

} // namespace tarvolin
