/*
 * Draws the message and the reviews of a partner card and turns presses on them into calls on the
 * partner store and the ReviewPages model. PartnerReviews reads the model once while it is built,
 * so a like, an unfolded text or a further page shows when the parts are built anew. The handlers
 * for loading and liking therefore hold the model or the store, not the block. A review's menu
 * runs as a task of the workspace and leads to actOnReview, which asks where needed, acts, tells
 * the outcome and syncs the store.
 */
#include "ui/partners/partner_reviews.h"

#include "design_system/icon.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/account.h"
#include "state/partners/partners.h"
#include "state/partners/review_pages.h"
#include "state/store/workspace.h"
#include "ui/common/avatar.h"
#include "ui/common/bone.h"
#include "ui/common/confirm.h"
#include "ui/common/icon_action.h"
#include "ui/common/toast.h"
#include "ui/menus/show_actions.h"
#include "ui/partners/partner_card_parts.h"
#include "ui/partners/partner_widgets.h"
#include "ui/partners/partner_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tarvolin {

using namespace partner_rules;

namespace {

// Size 16 at line height 1.5 gives a step of 24 px per line. FoldedText measures and paints with
// it, and the two must agree, or lines are cut off or gaps are left.
const tokens::TextStyle kMessageStyle{16, 1.5, tokens::regular};

// Reports, deletes or hides a review for the card; lasts beyond a rebuild of the block.
QCoro::Task<> actOnReview(QPointer<QWidget> card, Workspace *ws, QPointer<ReviewPages> pages, QString action,
                          QString reviewId)
{
    const L10n &l10n = L10n::of();
    const bool deleting = action == QLatin1String("delete");
    // Deleting and hiding ask first; a report goes out at once.
    if (deleting || action == QLatin1String("hide")) {
        const bool yes = co_await confirm(card, deleting ? l10n.deleteTheReviewQuestion() : l10n.hideTheReviewQuestion(),
                                          deleting ? l10n.deleteTheReviewBody() : l10n.hideTheReviewBody(),
                                          deleting ? l10n.deleteTheReview() : l10n.hideTheReview());
        // The question can stay open for long, so the card and the model are checked again once it
        // is answered.
        if (!yes || !card || !pages)
            co_return;
    }
    bool failed = false;
    try {
        co_await pages->act(action, reviewId);
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        // Just noted here; the toast has to wait for the check that the card still exists.
        failed = true;
    }
    // With the card gone there is nowhere to show the outcome, and the sync below is left out as
    // well.
    if (!card)
        co_return;
    if (failed) {
        toast(card, l10n.thatDidNotWork());
        co_return;
    }
    toast(card, action == QLatin1String("report") ? l10n.reportSentThankYou()
                : deleting                        ? l10n.reviewDeleted()
                                                  : l10n.reviewHidden());
    // With partners off in the account there is no sync, though the action itself has been done by
    // then.
    if (ws->account().partnersOn())
        ws->partners().sync();
}

} // namespace

// `expanded` is given, not kept: the toggle hands the opposite value to `onToggle`, and it is up
// to the caller to build the message again with it.
PartnerMessage::PartnerMessage(const QString &text, bool expanded, std::function<void(bool)> onToggle,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("partner-message"));
    const L10n &l10n = L10n::of();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(partnerHeading(QStringLiteral("chat"), l10n.aMessageForYou(), nullptr, false, this));
    auto *bubble = new PartnerBox({.fill = &TarvolinPalette::surfaceRaised, .radius = 10, .topLeft = 3}, this);
    auto *inside = new QVBoxLayout(bubble);
    inside->setContentsMargins(16, 12, 16, 12);
    const bool long_ = isLongMessage(text);
    // Zero lines means no limit. A long text is folded until it is expanded; a short one is shown
    // whole and gets no toggle.
    auto *shown = new FoldedText(text, long_ && !expanded ? kFoldedLines : 0, bubble);
    shown->setObjectName(QStringLiteral("message-text"));
    inside->addWidget(shown);
    column->addWidget(bubble);
    if (long_) {
        QPushButton *toggle = partnerTextButton(expanded ? l10n.showLess() : l10n.showAllText(),
                                                [onToggle, expanded] { onToggle(!expanded); }, {}, this);
        toggle->setObjectName(QStringLiteral("message-toggle"));
        column->addWidget(toggle, 0, Qt::AlignLeft);
    }
}

// The accessible name holds the whole text, also when fewer lines are shown. The policy makes
// layouts ask heightForWidth, as the number of lines depends on the width.
FoldedText::FoldedText(QString text, int lines, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_lines(lines)
{
    setAccessibleName(m_text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Lays the text out at `width` and returns how many lines to show and whether some are left out.
// With a limit of 6, a text of 9 lines gives {6, true} and one of 4 gives {4, false}; a limit of 0
// gives the full count. At least one line is counted, so the height does not fall to zero.
std::pair<int, bool> FoldedText::shownAt(int width) const
{
    QTextLayout layout(m_text, TarvolinTheme::font(kMessageStyle));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    while (true) {
        // An invalid line says that the text is used up. Each line needs its width before the next
        // is created, since that decides where the next one begins.
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        ++count;
    }
    layout.endLayout();
    if (m_lines > 0 && count > m_lines)
        return {m_lines, true};
    return {std::max(1, count), false};
}

// Three lines come to 3 * 24 = 72 px.
int FoldedText::heightForWidth(int width) const
{
    return shownAt(width).first * int(kMessageStyle.size * kMessageStyle.lineHeight);
}

// The text has no width of its own, so 320 serves as the preferred one and the height follows from
// it.
QSize FoldedText::sizeHint() const
{
    return {320, heightForWidth(320)};
}

// The height belongs to the current width, so that a layout does not squeeze lines away; at a
// width of 0, 320 serves instead.
QSize FoldedText::minimumSizeHint() const
{
    return {40, heightForWidth(width() > 0 ? width() : 320)};
}

// Breaks the text again with the same font, wrap mode and width as shownAt, so the lines painted
// are those the height was reckoned for.
void FoldedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(TarvolinTheme::paletteOf(this).text);
    const QFont font = TarvolinTheme::font(kMessageStyle);
    p.setFont(font);
    const int step = int(kMessageStyle.size * kMessageStyle.lineHeight);
    QTextLayout layout(m_text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width()));
        lines.append(line);
    }
    layout.endLayout();
    const bool cut = m_lines > 0 && lines.size() > m_lines;
    const qsizetype shown = cut ? m_lines : lines.size();
    const QFontMetricsF metrics(font);
    for (qsizetype i = 0; i < shown; ++i) {
        const QTextLine &line = lines[i];
        // Lines stand on a fixed step and are centred in it. With a font height of 19 the first
        // starts at (24 - 19) / 2 = 2.5 and the second at 26.5.
        const qreal top = qreal(step) * qreal(i) + (step - metrics.height()) / 2;
        // The last visible line of a cut text is drawn from its start through all that follows,
        // elided at the width. simplified() turns line breaks into spaces for that. The laid-out
        // line alone would end at a word with no sign that there is more.
        if (cut && i == shown - 1) {
            const QString rest = m_text.mid(line.textStart()).simplified();
            p.drawText(QPointF(0, top + metrics.ascent()), metrics.elidedText(rest, Qt::ElideRight, width()));
        } else {
            // draw() adds the line's own y, so it is taken off to land at `top`.
            line.draw(&p, QPointF(0, top - line.y()));
        }
    }
}

// Without `onLike` the chip just shows the count: disabled, out of the focus order and without the
// hand cursor.
LikeChip::LikeChip(const PartnerReview &review, std::function<void()> onLike, QWidget *parent)
    : QAbstractButton(parent), m_likes(review.likes)
{
    // Named by its review, so that the focus finds it again when the card is built anew.
    setObjectName(QStringLiteral("like-") + review.id);
    setAccessibleName(L10n::of().likeReview());
    setCheckable(true);
    setChecked(review.liked);
    setEnabled(bool(onLike));
    if (onLike) {
        setCursor(Qt::PointingHandCursor);
        // A checkable button has toggled itself before clicked arrives, so the handler toggles it
        // back. A review not yet liked becomes checked by the press and is unchecked again before
        // like() runs; the number is left alone too.
        connect(this, &QAbstractButton::clicked, this, [this, like = std::move(onLike)] {
            // The store's next document says whether it is liked.
            setChecked(!isChecked());
            like();
        });
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

// Padding 8, icon 14, gap 4, the number and padding 8: a number 12 px wide makes 46. paintEvent
// places its parts by the same measures, so the two have to change together.
QSize LikeChip::sizeHint() const
{
    const QFontMetrics metrics(TarvolinTheme::font(tokens::labelMedium.withWeight(tokens::semiBold)));
    return {8 + 14 + 4 + metrics.horizontalAdvance(QString::number(m_likes)) + 8, 22};
}

void LikeChip::paintEvent(QPaintEvent *)
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    const bool liked = isChecked();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards puts the 1 px border on whole pixels instead of blurring it over two.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    if (liked)
        p.fillPath(shape, withAlpha(palette.accent, 0.12));
    p.setPen(QPen(liked ? palette.accent : palette.border, 1));
    p.drawPath(shape);
    const QColor tone = liked ? palette.accentText : palette.textSecondary;
    p.drawPixmap(QRect(8, (height() - 14) / 2, 14, 14),
                 TarvolinIcon::pixmap(QStringLiteral("helpful"), 14, tone, devicePixelRatioF()));
    p.setFont(TarvolinTheme::font(tokens::labelMedium.withWeight(tokens::semiBold)));
    p.setPen(tone);
    // The number starts where the icon and its gap end: 8 + 14 + 4 = 26.
    p.drawText(QRect(26, 0, width() - 26, height()), int(Qt::AlignLeft | Qt::AlignVCenter), QString::number(m_likes));
    // The ring is drawn last, over the border; inset by 1, its 2 px pen stays inside the chip.
    if (hasFocus()) {
        p.setPen(QPen(palette.focus, 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

// Connects to no signal of the model, so a block already built does not follow later changes of
// the pages.
PartnerReviews::PartnerReviews(Workspace &workspace, const Suggestion &suggestion, const PartnerGame &game,
                               ReviewPages &pages, bool inert, bool preview, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_pages(pages), m_inert(inert), m_preview(preview)
{
    setObjectName(QStringLiteral("partner-reviews"));
    const L10n &l10n = L10n::of();
    // Comes first, so that what is read from the pages below is about this person and this game.
    m_pages.follow(suggestion.playerId, game);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QString name = partnerGameTitle(workspace, game.gameId, l10n);
    column->addWidget(partnerHeading(QStringLiteral("star"), l10n.gameReviews(name, QString::number(game.reviewCount)),
                                     nullptr, false, this));
    for (const PartnerReview &review : m_pages.shown())
        column->addWidget(reviewBox(review));

    // The handlers hold the model instead of this block, which may be replaced while the model
    // goes on.
    ReviewPages *model = &m_pages;
    if (m_pages.failed()) {
        auto *line = new QHBoxLayout;
        line->addWidget(partnerMetaText(l10n.couldNotLoadTheReviews(), this), 1);
        QPushButton *retry = partnerTextButton(l10n.retry(), [model] { model->load(); }, {}, this);
        retry->setObjectName(QStringLiteral("reviews-retry"));
        // During a retry the failure line can stand together with the placeholder; the disabled
        // button then keeps a second load from being started here.
        retry->setEnabled(!m_pages.loading());
        line->addWidget(retry);
        column->addLayout(line);
    }
    if (m_pages.loading()) {
        auto *bone = new Bone(std::nullopt, 72, 10, false, this);
        bone->setObjectName(QStringLiteral("reviews-loading"));
        column->addWidget(bone);
    }
    if (!m_pages.loading() && m_pages.isLoaded() && m_pages.hasMore()) {
        QPushButton *more = partnerTextButton(l10n.showMore(), [model] { model->load(); }, {}, this);
        more->setObjectName(QStringLiteral("reviews-show-more"));
        column->addWidget(more, 0, Qt::AlignLeft);
    }
    // Before the first load the button says how many more reviews there are. The one above needs
    // isLoaded(), so the two do not appear together; both call load(), and neither shows while
    // loading.
    if (!m_pages.isLoaded() && m_pages.rest() > 0 && !m_pages.loading()) {
        column->addSpacing(4);
        QPushButton *more = partnerTextButton(l10n.moreReviews(QString::number(m_pages.rest())),
                                              [model] { model->load(); }, {}, this);
        more->setObjectName(QStringLiteral("reviews-more"));
        more->setFont(TarvolinTheme::font(tokens::bodySmall.withWeight(tokens::semiBold)));
        TarvolinIcon::setLeadingIcon(more, TarvolinIcon::icon(QStringLiteral("chevron")), 14);
        column->addWidget(more, 0, Qt::AlignLeft);
    }
}

QWidget *PartnerReviews::reviewBox(const PartnerReview &review)
{
    const L10n &l10n = L10n::of();
    auto *box = new PartnerBox({.fill = &TarvolinPalette::surfaceRaised, .radius = 10}, this);
    box->setObjectName(QStringLiteral("review-") + review.id);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new Avatar({.name = review.name, .size = 32}, box), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *first = new QHBoxLayout;
    first->setSpacing(0);
    QLabel *name = partnerText(review.name, tokens::labelLarge.withWeight(tokens::bold), &TarvolinPalette::text, box);
    // Name and date each stay on one line; the stretch after them takes the spare width and pushes
    // the menu button to the right edge.
    name->setWordWrap(false);
    first->addWidget(name);
    const QDate date = review.publishedAt.date();
    // The day as it is and the month with two digits: 5 March becomes 5.03. The year is left out.
    const QString when = QString::number(date.day()) + u'.' + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    first->addSpacing(8);
    QLabel *published = partnerText(when, tokens::bodySmall, &TarvolinPalette::textSecondary, box);
    published->setWordWrap(false);
    first->addWidget(published);
    first->addStretch(1);
    // openMenu asks reviewMenu with the same arguments, so the button is there only when the menu
    // would have an entry.
    if (!reviewMenu(review, m_inert, m_preview).isEmpty()) {
        // The action needs the button as its anchor but is handed over before the button exists.
        // The shared pointer is filled right after, and the QPointer in it turns null when the
        // button is deleted.
        auto anchor = std::make_shared<QPointer<QWidget>>();
        auto *menu = new IconAction(QStringLiteral("more"), l10n.reviewActions(), [this, review, anchor] {
            if (*anchor)
                openMenu(review, *anchor);
        }, {}, false, box);
        *anchor = menu;
        menu->setObjectName(QStringLiteral("review-menu-") + review.id);
        first->addWidget(menu);
    }
    texts->addLayout(first);
    texts->addWidget(partnerText(review.text, tokens::labelLarge.withLineHeight(1.5), &TarvolinPalette::text, box));
    texts->addSpacing(4);
    // Stays empty for one's own review and in an inert block, and LikeChip then disables itself.
    std::function<void()> like;
    if (!review.mine && !m_inert) {
        Partners *store = &m_ws.partners();
        like = [store, review] { store->like(review); };
    }
    texts->addWidget(new LikeChip(review, std::move(like), box), 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    return box;
}

void PartnerReviews::openMenu(const PartnerReview &review, QWidget *anchor)
{
    const L10n &l10n = L10n::of();
    // The block may be built anew while the menu is open: its entries hold the card's state only.
    QPointer<QWidget> card(qobject_cast<QWidget *>(m_pages.parent()));
    QPointer<ReviewPages> pages(&m_pages);
    Workspace *ws = &m_ws;
    // Makes the handler for one action word: act("hide") returns a function that starts
    // actOnReview with "hide" when the entry is chosen. The words must be those actOnReview
    // compares with, and they are passed on to ReviewPages::act. They are literals, so the pointer
    // kept in the handler stays valid.
    auto act = [card, pages, ws, id = review.id](const char *action) {
        return [card, pages, ws, id, action] {
            // If the card is gone by the time of the choice, the choice is dropped.
            if (card)
                ws->tasks().start([&] { return actOnReview(card, ws, pages, QString::fromLatin1(action), id); },
                                  QStringLiteral("partners: review action"));
        };
    };
    ActionGroup group;
    for (const ReviewAction item : reviewMenu(review, m_inert, m_preview)) {
        switch (item) {
        case ReviewAction::Delete:
            group.append({.icon = QStringLiteral("trash"), .label = l10n.deleteTheReview(), .action = act("delete"),
                          .danger = true});
            break;
        case ReviewAction::Hide:
            group.append({.icon = QStringLiteral("eye-off"), .label = l10n.hideTheReview(), .action = act("hide")});
            break;
        case ReviewAction::Report:
            group.append({.icon = QStringLiteral("report"), .label = l10n.report(), .action = act("report"),
                          .danger = true});
            break;
        }
    }
    // The lower left corner of the button in screen coordinates, so that the menu opens below it.
    const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    // Falls back on this block when the model's parent is not a widget.
    QWidget *context = card ? card.data() : this;
    // Runs in the workspace's scope, as this block can be deleted while the menu is open.
    m_ws.tasks().start([&] { return showActionMenu(context, at, {group}); }, QStringLiteral("partners: review menu"));
}

} // namespace tarvolin
