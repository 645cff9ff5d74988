/*
 * Shows a suggested player as a card and carries out what the viewer decides about them. The
 * card's content is thrown away and built anew by rebuild(), so the builders need no code for
 * updating widgets in place; what must survive lives in the card itself, such as the inputs, the
 * review pages and whether the message is expanded. Changes in the stores, the language, the
 * palette or the width band go through later(). Buttons and menu entries lead to the callbacks in
 * the inputs or to decide(), which passes the decision to the Partners store.
 */
#include "ui/partners/partner_card.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/game_data.h"
#include "state/partners/partners.h"
#include "state/partners/review_pages.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/actions/report_actions.h"
#include "ui/common/attempt.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/picture_cache.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/text_scale.h"
#include "ui/common/themed_icon.h"
#include "ui/menus/show_actions.h"
#include "ui/partners/matched.h"
#include "ui/partners/partner_card_parts.h"
#include "ui/partners/partner_games.h"
#include "ui/partners/partner_reviews.h"
#include "ui/partners/partner_rules.h"
#include "ui/partners/partner_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace partner_rules;

namespace {

// The widths at which some part of the card changes its form.
constexpr double kBands[] = {300, 420, 480, 600, 840, 1100};

// Counts the edges that w has reached, an edge itself included: 590 gives 3 (300, 420 and 480),
// 600 gives 4, and anything under 300 gives 0. Two widths with the same number need no rebuild
// between them. An edge used by a form but absent from kBands would go unnoticed on a resize.
int bandOf(double w)
{
    int band = 0;
    for (const double edge : kBands) {
        if (w >= edge)
            ++band;
    }
    return band;
}

// The avatar in a ring of the accent, the ring's outer edge 3 px from the picture.
class RingedAvatar : public QWidget
{
public:
    RingedAvatar(AvatarLook look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
    {
        // Three pixels on each side for the ring: a picture of 64 makes a widget of 70.
        const int side = int(m_look.size) + 6;
        setFixedSize(side, side);
        // A picture may arrive after the first paint, so the widget paints again whenever the
        // cache reports one settled. The empty qOverload picks the update() without arguments.
        connect(&PictureCache::of(), &PictureCache::settled, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Avatar::paint(&p, QPointF(3, 3), m_look, palette, PictureCache::of());
        p.setPen(QPen(withAlpha(palette.accent, 0.55), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    AvatarLook m_look;
};

// The person of the head: one tappable area when the card may open the profile.
class PersonBlock : public PartnerHoverButton
{
public:
    PersonBlock(const Suggestion &s, const CardForm &form, bool tappable, QWidget *parent)
        : PartnerHoverButton(parent)
    {
        setObjectName(QStringLiteral("partner-person"));
        setAccessibleName(s.name);
        // A disabled button emits no clicks and, by the check in paintEvent(), shows no hover
        // plate. Together with NoFocus below, this makes the block plain content when there is no
        // profile to open.
        setEnabled(tappable);
        if (tappable)
            setCursor(Qt::PointingHandCursor);
        else
            setFocusPolicy(Qt::NoFocus);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 4, 8, 4);
        row->setSpacing(12);
        row->addWidget(new RingedAvatar({.name = s.name, .picture = s.avatarUrl.value_or(QString()),
                                         .size = qreal(form.avatar)},
                                        this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *nameRow = new QHBoxLayout;
        nameRow->setSpacing(4);
        auto *name = new ElidedLabel(s.name, tokens::TextStyle{form.nameSize, 1.3, tokens::bold},
                                     &TarvolinPalette::text, this);
        name->setObjectName(QStringLiteral("partner-name"));
        nameRow->addWidget(name);
        // The chevron is the sign that the block leads somewhere, so it appears under the same
        // condition as the click.
        if (tappable)
            nameRow->addWidget(new ThemedIcon(QStringLiteral("chevron-right"), 16, &TarvolinPalette::textSecondary, this));
        nameRow->addStretch(1);
        // This stretch and the one after the last text centre the two lines against the avatar.
        texts->addStretch(1);
        texts->addLayout(nameRow);
        texts->addWidget(partnerMetaText(L10n::of().tarvolinProfile(), this));
        texts->addStretch(1);
        row->addLayout(texts, 1);
    }

    // The block draws no text itself, so both sizes come from the layout of its children.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (isEnabled() && (underMouse() || hasFocus()))
            paintPartnerPlate(this, TarvolinTheme::paletteOf(this).hover);
    }
};

// A button of the head, at least `least` high: the style sets every button's least size when it
// polishes it, so the least height stands in the size the button asks for.
class HeadButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // updateGeometry() makes the layout ask for the size hints again; without it a new least
    // height would not be noticed.
    void setLeast(int least)
    {
        m_least = least;
        updateGeometry();
    }
    QSize sizeHint() const override
    {
        QSize size = QPushButton::sizeHint();
        // The larger of the two wins: a button that asks for 36 with a least of 48 gets 48, and
        // the initial 0 leaves its own height as it is.
        size.setHeight(std::max(size.height(), m_least));
        return size;
    }
    QSize minimumSizeHint() const override
    {
        QSize size = QPushButton::minimumSizeHint();
        size.setHeight(std::max(size.height(), m_least));
        return size;
    }

private:
    int m_least = 0;
};

// Says in words why the message button is locked; head() adds it when the player cannot be written
// to.
QWidget *lockLine(const QString &name, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("lock-line"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new ThemedIcon(QStringLiteral("lock"), 14, &TarvolinPalette::textSecondary, line));
    row->addWidget(partnerMetaText(L10n::of().takesMessagesFromFriendsOnly(name), line), 1);
    return line;
}

} // namespace

PartnerCard::PartnerCard(Workspace &workspace, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_in(std::move(inputs)),
      m_reviews(new ReviewPages(workspace.api(), workspace.account().me().id, this))
{
    setObjectName(QStringLiteral("partner-card"));
    // The card takes the width it is given and lays itself out for it; its content never holds
    // it wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    // Without this the layout would impose its minimum size on the card, which could then not
    // become narrower than its content.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&m_ws.partners(), &Partners::changed, this, &PartnerCard::later);
    connect(&m_ws.catalog(), &GameData::cardsArrived, this, &PartnerCard::later);
    connect(m_reviews, &ReviewPages::changed, this, &PartnerCard::later);
    // rebuild() adds the content to the layout made above, so it has to come after it. This first
    // build is direct, so the card has content as soon as it is constructed.
    rebuild();
}

PartnerCard::~PartnerCard() = default;

// Just stores the new data and asks for a rebuild; the widgets on screen show the earlier
// suggestion until that has run.
void PartnerCard::setSuggestion(Suggestion suggestion)
{
    m_in.suggestion = std::move(suggestion);
    later();
}

// The width the forms are chosen by: the card's pixels and the text scale go through cardWidth(),
// so larger text can lead to a narrower form at the same pixel width. While the card has no width
// yet, its size hint stands in.
double PartnerCard::formWidth() const
{
    return cardWidth(width() > 0 ? width() : sizeHint().width(), textScaleInForce());
}

void PartnerCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Within a band the layouts adapt by themselves. Going from 590 to 610 changes the band from 3
    // to 4 and asks for a rebuild; going on to 800 does not, as the next edge is 840.
    if (bandOf(formWidth()) != m_band)
        later();
}

void PartnerCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Texts and several colours are settled while the content is built, so a new language or
    // palette calls for new content and not just a repaint.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        later();
}

// The way to a rebuild for everything after construction. Callers may be running inside a widget
// of the content, which rebuild() deletes, so they come here instead of calling it directly.
void PartnerCard::later()
{
    m_rebuildLater.schedule();
}

void PartnerCard::rebuild()
{
    const double w = formWidth();
    // Recorded from the same width that the forms below use, so the next resize is compared with
    // what is really on screen.
    m_band = bandOf(w);
    // Deleting the content loses the keyboard focus. The object name of the focused widget is
    // kept, because the new content holds other objects under the same names; a widget without a
    // name does not get the focus back.
    QString focused;
    if (QWidget *now = focusWidget(); now && m_content && m_content->isAncestorOf(now))
        focused = now->objectName();
    delete m_content;
    // head() and the blocks take m_content as their parent, so it has to exist before they are
    // built.
    m_content = new QWidget(this);
    const CardForm form = cardForm(w);
    const Suggestion &s = m_in.suggestion;
    Partners &store = m_ws.partners();
    // Preview and read-only cards share the plain form of the blocks; the reviews are told about
    // the preview separately as well.
    const bool blocksPlain = m_in.preview || m_in.readOnly;

    auto *column = new QVBoxLayout(m_content);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(form.margin, form.margin, form.margin, form.margin);
    column->setSpacing(0);
    column->addWidget(head(w));
    column->addSpacing(form.headGap);
    // A copy, since Matched takes the callback over and m_in must keep its own for the next
    // rebuild.
    std::function<void()> wishes = m_in.onWishes;
    column->addWidget(new Matched(m_ws, s, w, blocksPlain, std::move(wishes), m_content));
    column->addSpacing(form.blockGap);

    // The three blocks are optional and stay null when there is nothing to show; the arrangements
    // below skip the null ones.
    QWidget *message = nullptr;
    if (s.message) {
        // The callback belongs to the message widget, which goes away in a rebuild. It therefore
        // notes the new state in the card and calls later(); a direct rebuild() would delete the
        // widget while its callback is still running. The state in m_expanded is handed to the
        // next message widget.
        QPointer<PartnerCard> self(this);
        message = new PartnerMessage(*s.message, m_expanded, [self](bool expanded) {
            if (!self)
                return;
            self->m_expanded = expanded;
            self->later();
        }, m_content);
    }
    QWidget *games = s.games.isEmpty() ? nullptr : new PartnerGames(m_ws, s, w, m_content);
    QWidget *reviews = nullptr;
    // The reviews are about one game, chosen from the suggestion and the store's own games and
    // pick. If reviewsGame() finds none, the block is left out.
    if (const std::optional<PartnerGame> game = reviewsGame(s, store.moreGames(), store.pickedGame()))
        reviews = new PartnerReviews(m_ws, s, *game, *m_reviews, blocksPlain, m_in.preview, m_content);

    // twoColumns() must answer no when there are no games: the right column takes them without a
    // check, while message and reviews on the left may be missing.
    if (twoColumns(w, games, message, reviews)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(41);
        auto *left = new QVBoxLayout;
        left->setSpacing(form.blockGap);
        for (QWidget *block : {message, reviews}) {
            if (block)
                left->addWidget(block);
        }
        // The columns can differ in height; the stretch at the end of each keeps its blocks at the
        // top.
        left->addStretch(1);
        auto *right = new QVBoxLayout;
        right->addWidget(games);
        right->addStretch(1);
        row->addLayout(left, 1);
        row->addLayout(right, 1);
        column->addLayout(row);
    } else {
        auto *body = new QVBoxLayout;
        body->setSpacing(form.blockGap);
        for (QWidget *block : {message, games, reviews}) {
            if (block)
                body->addWidget(block);
        }
        column->addLayout(body);
    }
    layout()->addWidget(m_content);
    // A child added to a parent that is already visible stays hidden until it is shown, which is
    // the case in every rebuild after the card appeared.
    m_content->show();
    if (!focused.isEmpty()) {
        if (QWidget *again = m_content->findChild<QWidget *>(focused))
            again->setFocus(Qt::OtherFocusReason);
    }
}

// Builds the top of the card: the person, the buttons and, if needed, the line about the lock. The
// widgets are made first and placed afterwards, so both arrangements share the same ones. A
// read-only card returns early with the person alone.
QWidget *PartnerCard::head(double w)
{
    const L10n &l10n = L10n::of();
    const CardForm form = cardForm(w);
    const Suggestion &s = m_in.suggestion;
    const Partners &store = m_ws.partners();
    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("partner-head"));
    const bool tappable = bool(m_in.onProfile) && !m_in.preview;
    auto *person = new PersonBlock(s, form, tappable, box);
    if (tappable) {
        QPointer<PartnerCard> self(this);
        connect(person, &QAbstractButton::clicked, this, [this] {
            if (m_in.onProfile)
                m_in.onProfile(this);
        });
    }
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    if (m_in.readOnly) {
        outer->addWidget(person, 0, Qt::AlignLeft);
        return box;
    }

    HeadButton *message = nullptr;
    // The preview shows the button without a callback, so the user sees the card as others would;
    // it is just not connected.
    if (m_in.onMessage || m_in.preview) {
        message = new HeadButton(l10n.message(), box);
        message->setObjectName(QStringLiteral("partner-message-button"));
        setLook(message, looks::filled);
        TarvolinIcon::setLeadingIcon(message, TarvolinIcon::icon(s.canWrite ? QStringLiteral("chat") : QStringLiteral("lock")));
        // Three cases: a player who cannot be written to gets a disabled button with the reason as
        // its tooltip; a live card gets a working button, disabled while the store is busy; a
        // preview keeps an enabled button that does nothing.
        if (!s.canWrite) {
            message->setEnabled(false);
            message->setToolTip(plainToolTip(l10n.takesMessagesFromFriendsOnly(s.name)));
        } else if (!m_in.preview) {
            message->setEnabled(!store.busy());
            connect(message, &QPushButton::clicked, this, [this] {
                // The picked game is read at the moment of the click, not when the button is
                // built.
                if (m_in.onMessage)
                    m_in.onMessage(m_ws.partners().pickedGame());
            });
        }
    }
    auto *skip = new HeadButton(l10n.skipPartner(), box);
    skip->setObjectName(QStringLiteral("partner-skip"));
    if (!m_in.preview) {
        // The busy state is read once per build; the store's changed signal asks for the rebuild
        // that reads it again.
        skip->setEnabled(!store.busy());
        connect(skip, &QPushButton::clicked, this, [this] { decide(QStringLiteral("skip")); });
    }
    // The callback needs the button as the menu's anchor, but is passed to the button's own
    // constructor. The shared holder is captured empty and filled right after; its QPointer turns
    // null if the button is deleted.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    auto *more = new IconAction(QStringLiteral("more"), l10n.moreActions(), [this, anchor] {
        if (!m_in.preview && *anchor)
            openDecisions(*anchor);
    }, {}, false, box);
    *anchor = more;
    more->setObjectName(QStringLiteral("partner-more"));
    QWidget *lock = s.canWrite ? nullptr : lockLine(s.name, box);

    // The wide form puts everything in one row, with the person taking the free width. The other
    // form keeps person and menu on top and the buttons below, where they are at least 48 high.
    if (form.headRow) {
        outer->setSpacing(8);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(person, 1);
        if (message)
            row->addWidget(message);
        row->addWidget(skip);
        row->addWidget(more);
        outer->addLayout(row);
        if (lock)
            outer->addWidget(lock, 0, Qt::AlignRight);
        return box;
    }
    outer->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->addWidget(person, 1);
    top->addWidget(more, 0, Qt::AlignTop);
    outer->addLayout(top);
    QBoxLayout *buttons = form.sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    buttons->setSpacing(8);
    for (HeadButton *button : {message, skip}) {
        if (!button)
            continue;
        button->setLeast(48);
        // Side by side, the message button takes the free width and the skip button keeps its own.
        // In the column the stretch would act on the height, so it stays 0.
        buttons->addWidget(button, button == message && form.sideBySide ? 1 : 0);
    }
    outer->addLayout(buttons);
    if (lock)
        outer->addWidget(lock);
    return box;
}

// Opens the menu at the lower left corner of the anchor, with keeping and hiding in one group and
// blocking and reporting in another.
void PartnerCard::openDecisions(QWidget *anchor)
{
    const L10n &l10n = L10n::of();
    QPointer<PartnerCard> self(this);
    // Makes the action of an entry. It checks the card through a QPointer, since the menu may
    // still be open when the card is gone. The bare char pointer is fine for string literals,
    // which live as long as the program; other strings must not be passed.
    auto decision = [self](const char *action) {
        return [self, action] {
            if (self)
                self->decide(QString::fromLatin1(action));
        };
    };
    ActionGroup keep{
        {.icon = QStringLiteral("bookmark"), .label = l10n.save(), .action = decision("save")},
        {.icon = QStringLiteral("eye-off"), .label = l10n.dontSuggest(), .action = decision("exclude")},
    };
    ActionGroup against{{.icon = QStringLiteral("block"), .label = l10n.block(), .action = decision("block"),
                         .danger = true}};
    if (m_in.report && m_in.report->canReport()) {
        ReportActions *report = m_in.report;
        // A copy, so the report names the person the menu was opened for even if the card gets
        // another suggestion in the meantime.
        const Suggestion s = m_in.suggestion;
        against.append({.icon = QStringLiteral("report"), .label = l10n.report(),
                        .action = [self, report, s] {
                            if (self)
                                report->openReport(self, ReportKind::Account,
                                                   {{QStringLiteral("account_id"), s.playerId}},
                                                   L10n::of().reportPerson(s.name));
                        },
                        .danger = true});
    }
    const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    m_ws.tasks().start([&] { return showActionMenu(this, at, {keep, against}); },
                       QStringLiteral("partners: decisions"));
}

// The common end of the skip button and the menu's decisions. The word is passed to the store as
// it is and also names the task, as in "partners: skip".
void PartnerCard::decide(const QString &action)
{
    Partners &store = m_ws.partners();
    // The store's own failures are its to show; a failed block comes back here.
    m_ws.tasks().start([&] { return attempt(this, store.decide(action)); },
                       QStringLiteral("partners: ") + action);
}

void PartnerCard::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(box, 10, 10);
    // The accent tint fades out over the top 22 percent: on a card 500 high after about 110 px.
    // Below that the gradient carries on its last colour, the plain surface.
    QLinearGradient fade(box.topLeft(), QPointF(box.left(), box.top() + box.height() * 0.22));
    fade.setColorAt(0, mix(palette.surface, palette.accent, 0.09));
    fade.setColorAt(1, palette.surface);
    p.fillPath(shape, fade);
    p.setPen(QPen(palette.border, 1));
    p.drawPath(shape);
}

// The placeholder for a card, with the same rough outline: a round picture with a name and a
// button, a wide block, and two columns. It has fixed heights and needs no data.
PartnerCardBone::PartnerCardBone(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("partner-card-bone"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *first = new QHBoxLayout;
    first->setSpacing(12);
    first->addWidget(new Bone(64, 64, 32, true, this));
    auto *bar = new Bone(std::nullopt, 18, 5, false, this);
    bar->setMaximumWidth(160);
    // Bar, gap and block share the width 4 to 1 to 3, until the bar reaches 160 and the block 120;
    // beyond that the rest widens the gap.
    first->addWidget(bar, 4);
    first->addStretch(1);
    auto *block = new Bone(std::nullopt, 40, 5, false, this);
    block->setMaximumWidth(120);
    first->addWidget(block, 3);
    column->addLayout(first);
    column->addWidget(new Bone(std::nullopt, 120, 7, false, this));
    auto *last = new QHBoxLayout;
    last->setSpacing(20);
    last->addWidget(new Bone(std::nullopt, 160, 7, false, this), 1);
    last->addWidget(new Bone(std::nullopt, 160, 7, false, this), 1);
    column->addLayout(last);
    column->addStretch(1);
}

} // namespace tarvolin
