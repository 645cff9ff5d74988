/*
 * Builds the tab switch and the page under it, both driven by the Partners store. A click on a tab
 * writes the side into the store and notifies; the tabs then take their checked state back from
 * the store. PartnersView runs refresh on each change it follows, asks tabBody what to show, and
 * either updates the body in place or deletes it and builds another. The pointers to the card,
 * lists, scroll area and content refer to widgets inside the current body, so they must be cleared
 * whenever that body goes.
 */
#include "ui/partners/partners_view.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/partners/game_feedback.h"
#include "state/partners/partners.h"
#include "state/store/account.h"
#include "state/store/workspace.h"
#include "ui/common/beta_tag.h"
#include "ui/common/empty_state.h"
#include "ui/common/text_scale.h"
#include "ui/partners/partner_card.h"
#include "ui/partners/partner_lists.h"
#include "ui/partners/partner_rules.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

using namespace partner_rules;

namespace {

// Upper limit of the content's width in pixels; a wider view leaves the rest as equal space on
// both sides.
constexpr int kContentWidth = 1200;

// One tab of the switch: its label over a 2-px line in the accent while chosen.
class Tab : public QAbstractButton
{
public:
    Tab(const QString &label, bool selected, bool beta, QWidget *parent) : QAbstractButton(parent)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(51);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        if (beta) {
            auto *row = new QHBoxLayout(this);
            // The left margin reserves the label that paintEvent draws by hand, so the tag starts
            // 8 px after it. The bottom margin keeps the tag clear of the 2-px line.
            row->setContentsMargins(labelWidth() + 8, 0, 0, 2);
            row->addWidget(new BetaTag(this), 0, Qt::AlignVCenter);
            row->addStretch(1);
            m_beta = true;
        }
    }

    QSize sizeHint() const override
    {
        // Item 0 is the beta tag; a layout exists only when m_beta is set, so test the flag before
        // reaching for it.
        const int beta = m_beta ? 8 + layout()->itemAt(0)->sizeHint().width() : 0;
        return {labelWidth() + beta, 51};
    }
    QSize minimumSizeHint() const override { return {24, 51}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter p(this);
        const bool selected = isChecked();
        p.setFont(fontFor(selected));
        p.setPen(selected ? palette.text : palette.textSecondary);
        const int room = width() - (m_beta ? 8 + layout()->itemAt(0)->sizeHint().width() : 0);
        p.drawText(QRect(0, 0, std::max(0, room), height() - 2), int(Qt::AlignLeft | Qt::AlignVCenter),
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room)));
        if (selected)
            p.fillRect(QRect(0, height() - 2, width(), 2), palette.accent);
        // Drawn after the accent line and over the same pixels, so the focus colour replaces the
        // accent on a chosen tab.
        if (hasFocus())
            p.fillRect(QRect(0, height() - 2, width(), 2), palette.focus);
    }

private:
    static QFont fontFor(bool selected)
    {
        return TarvolinTheme::font(tokens::labelLarge.withWeight(selected ? tokens::bold : tokens::medium));
    }
    // Measured in the bold face even for a tab not chosen, so the width does not jump when the
    // choice moves.
    int labelWidth() const { return QFontMetrics(fontFor(true)).horizontalAdvance(text()) + 1; }

    bool m_beta = false;
};

// The button is made without a parent, so the caller must place it in a widget that takes it over.
// `name` must be Latin-1; it becomes the object name.
QPushButton *outlined(const QString &label, const char *name, std::function<void()> onPressed)
{
    auto *button = new QPushButton(label);
    button->setObjectName(QString::fromLatin1(name));
    setLook(button, looks::outlined);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onPressed));
    return button;
}

} // namespace

PartnerTabs::PartnerTabs(Workspace &workspace, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("partner-tabs"));
    const L10n &l10n = L10n::of();
    Partners *store = &workspace.partners();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QList<QAbstractButton *> tabs;
    // The order fixes the indices used below: tabs[0] is teams, tabs[1] is partners, and only the
    // latter carries the beta tag.
    for (const bool side : {false, true}) {
        auto *tab = new Tab(side ? l10n.partnersTitle() : l10n.teamsTab(), store->partnersTab == side, side, this);
        tab->setObjectName(side ? QStringLiteral("tab-partners") : QStringLiteral("tab-teams"));
        connect(tab, &QAbstractButton::clicked, this, [store, side] {
            store->partnersTab = side;
            // Told even when it did not change: the page draws itself anew.
            store->notify();
        });
        row->addWidget(tab);
        tabs.append(tab);
    }
    // Equal widths, as wide as the wider label needs, and the rest of the header left free.
    const int wide = std::max(tabs[0]->sizeHint().width(), tabs[1]->sizeHint().width());
    for (QAbstractButton *tab : tabs)
        tab->setMaximumWidth(wide);
    row->addStretch(1);
    // A checkable button outside an exclusive group unchecks itself when clicked again. Setting
    // both tabs from the store restores the chosen one, which is why the click handler must notify
    // even without a change.
    auto follow = [store, tabs] {
        tabs[0]->setChecked(!store->partnersTab);
        tabs[1]->setChecked(store->partnersTab);
    };
    connect(store, &Partners::changed, this, follow);
    follow();
}

// The layout has to exist before the first refresh, which ends by adding the body to layout().
PartnersView::PartnersView(Workspace &workspace, PartnerViewHooks hooks, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("partners-view"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    connect(&m_ws.partners(), &Partners::changed, this, &PartnersView::refresh);
    connect(&m_ws.account(), &Account::changed, this, &PartnersView::refresh);
    if (m_ws.account().feedbackOn() && m_hooks.onRatings)
        connect(&m_ws.feedback(), &GameFeedback::changed, this, &PartnersView::refresh);
    refresh();
}

// Builds the row of buttons that open the ratings and the saved partners, each only when its count
// is above zero. It returns a widget even when both are zero, so refresh has something in the
// layout to replace later. The counts are read once, so a change needs a new row.
QWidget *PartnersView::lists(QWidget *parent)
{
    const L10n &l10n = L10n::of();
    // The feedback store is asked only when feedback is on and the host can open the ratings;
    // otherwise the count is zero and the button is left out.
    const qsizetype ratings = m_ws.account().feedbackOn() && m_hooks.onRatings ? m_ws.feedback().open().size() : 0;
    const qsizetype saved = m_ws.partners().saved().size();
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("partner-lists"));
    if (ratings == 0 && saved == 0) {
        // Zero height keeps the empty row from taking space of its own.
        box->setFixedHeight(0);
        return box;
    }
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    const QColor accent = TarvolinTheme::paletteOf(this).accentText;
    QPointer<PartnersView> self(this);
    if (ratings > 0) {
        auto *button = new QPushButton(l10n.ratingsCount(QString::number(ratings)), box);
        button->setObjectName(QStringLiteral("lists-ratings"));
        TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("star"), accent));
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_hooks.onRatings)
                m_hooks.onRatings(this);
        });
        row->addWidget(button);
    }
    if (saved > 0) {
        auto *button = new QPushButton(l10n.savedCount(QString::number(saved)), box);
        button->setObjectName(QStringLiteral("lists-saved"));
        TarvolinIcon::setLeadingIcon(button, TarvolinIcon::icon(QStringLiteral("bookmark"), accent));
        connect(button, &QPushButton::clicked, this, [this] { openSaved(this, m_ws); });
        row->addWidget(button);
    }
    return box;
}

// Builds the scrolling body and sets m_scroll, m_content and, with a suggestion, m_lists and
// m_card. The result has no parent until refresh adds it to the layout. The old body must be gone
// and the pointers cleared before this runs, since without a suggestion m_lists and m_card are not
// assigned here.
QWidget *PartnersView::cardView()
{
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("partners-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inside = new QWidget(m_scroll);
    auto *centre = new QHBoxLayout(inside);
    // During construction the width is not yet the final one; resizeEvent sets these margins
    // again.
    const int margin = tabMargin(cardWidth(width(), textScaleInForce()));
    centre->setContentsMargins(margin, margin, margin, margin);
    m_content = new QWidget(inside);
    m_content->setMaximumWidth(kContentWidth);
    centre->addWidget(m_content, 1);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const std::optional<Suggestion> &s = m_ws.partners().suggestion();
    // While loading without a suggestion there is no card to fill, so a PartnerCardBone takes its
    // place and m_card stays null.
    if (!s) {
        column->addWidget(new PartnerCardBone(m_content));
    } else {
        m_lists = lists(m_content);
        column->addWidget(m_lists);
        PartnerCard::Inputs inputs{.suggestion = *s, .report = m_hooks.report};
        if (m_hooks.onMessage) {
            inputs.onMessage = [this](std::optional<QString> gameId) {
                // The suggestion is read from the card at the time of the call, not captured here,
                // because refresh may hand the same card newer data through setSuggestion.
                if (m_card)
                    m_hooks.onMessage(m_card->suggestion(), std::move(gameId));
            };
        }
        if (m_hooks.onProfile) {
            inputs.onProfile = [this](QWidget *context) {
                if (m_card)
                    m_hooks.onProfile(context, m_card->suggestion());
            };
        }
        inputs.onWishes = m_hooks.onSettings;
        m_card = new PartnerCard(m_ws, std::move(inputs), m_content);
        column->addWidget(m_card);
    }
    column->addStretch(1);
    // The layout of `inside` must be set before setWidget, as QScrollArea requires; the scroll
    // area then owns the widget.
    m_scroll->setWidget(inside);
    return m_scroll;
}

// Brings the body in line with the store. A card for the same suggestion, or an empty page that
// stays empty, is kept and only its changing parts are renewed; any other case deletes the body
// and builds it anew. Off and Failed are rebuilt on each call.
void PartnersView::refresh()
{
    const L10n &l10n = L10n::of();
    const Partners &store = m_ws.partners();
    const std::optional<Suggestion> &s = store.suggestion();
    Shown shown = Shown::Card;
    switch (tabBody(store.settings().receive, store.loading(), store.failed(), s.has_value())) {
    case TabBody::Off:
        shown = Shown::Off;
        break;
    case TabBody::Failed:
        shown = Shown::Failed;
        break;
    case TabBody::Card:
        shown = Shown::Card;
        break;
    case TabBody::Empty:
        shown = Shown::Empty;
        break;
    }
    // Three things must hold: a card body before and now, a suggestion exactly when a PartnerCard
    // exists, and the same id. When a suggestion arrives after loading, `s` is set but m_card is
    // null, so the body is rebuilt; a suggestion with another id also gets a new card.
    const bool sameCard = shown == Shown::Card && m_shown == Shown::Card && bool(s) == bool(m_card)
                          && (!s || m_card->suggestion().id == s->id);
    if (sameCard && m_body) {
        // Without a card the body is still the loading one, and nothing in it depends on the
        // store, so it stays as it is.
        if (m_card) {
            m_card->setSuggestion(*s);
            QWidget *fresh = lists(m_content);
            // replaceWidget takes the old row out of the layout but does not delete the widget, so
            // that is done separately before m_lists moves to the new row.
            delete static_cast<QBoxLayout *>(m_content->layout())->replaceWidget(m_lists, fresh);   // the old item is ours
            delete m_lists;
            m_lists = fresh;
        }
        return;
    }
    if (shown == Shown::Empty && m_shown == Shown::Empty && m_body && m_lists) {
        QWidget *fresh = lists(m_body);
        delete static_cast<QBoxLayout *>(m_body->layout())->replaceWidget(m_lists, fresh);   // the old item is ours
        delete m_lists;
        m_lists = fresh;
        return;
    }
    m_shown = shown;
    // Deleting the body deletes its children too, among them what the four pointers below refer
    // to. They are cleared before the switch because cardView and the Empty case set them again.
    delete m_body;
    m_card = nullptr;
    m_lists = nullptr;
    m_scroll = nullptr;
    m_content = nullptr;
    QWidget *body = nullptr;
    switch (shown) {
    case Shown::None:
    case Shown::Off:
    {
        // Without a settings hook the page shows its text with no button.
        QPushButton *open = nullptr;
        if (m_hooks.onSettings)
            open = outlined(l10n.openSettingsAction(), "partners-open-settings", m_hooks.onSettings);
        body = new EmptyState(QStringLiteral("users"), l10n.suggestionsAreOff(), l10n.turnSuggestionsOn(), open, this);
        body->setObjectName(QStringLiteral("partners-off"));
        break;
    }
    case Shown::Failed:
    {
        Partners *partners = &m_ws.partners();
        body = new EmptyState(QStringLiteral("warning"), l10n.couldntLoadAPartner(), l10n.findingTeamsByHand(),
                              outlined(l10n.retry(), "partners-retry", [partners] { partners->reload(); }), this);
        body->setObjectName(QStringLiteral("partners-failed"));
        break;
    }
    case Shown::Empty:
    {
        body = new QWidget(this);
        body->setObjectName(QStringLiteral("partners-empty"));
        auto *column = new QVBoxLayout(body);
        const int margin = tabMargin(cardWidth(width(), textScaleInForce()));
        column->setContentsMargins(margin, margin, margin, 0);
        m_lists = lists(body);
        column->addWidget(m_lists);
        // The stretch of 1 gives the remaining height to the message, under the lists row.
        column->addWidget(new EmptyState(QStringLiteral("users"), l10n.noNewPartnersYet(), l10n.checkBackLater(),
                                         nullptr, body), 1);
        break;
    }
    case Shown::Card:
        body = cardView();
        break;
    }
    // Stored only once the new body is complete; a later refresh updates or deletes it through
    // this pointer.
    m_body = body;
    layout()->addWidget(body);
}

void PartnersView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Follows the width over the text scale: 840 px at scale 1 give 20, at scale 1.25 they count
    // as 672 and give 16.
    const int margin = tabMargin(cardWidth(width(), textScaleInForce()));
    // m_scroll is set only while the card body is shown, and it has no widget until cardView
    // finishes, hence both tests.
    if (m_scroll && m_scroll->widget())
        m_scroll->widget()->layout()->setContentsMargins(margin, margin, margin, margin);
}

} // namespace tarvolin
