/*
 * Builds the column of filter controls from the finder's filter and game counts, and hands each
 * choice to the owner as a change to run on the finder. The controls hold no state of their own:
 * refresh() compares a snapshot of everything shown with the last one and, if they differ,
 * rebuilds all rows. A tapped row therefore looks different only after the filter has changed and
 * refresh() has run. Since a rebuild deletes the rows, their taps are posted to the event loop
 * rather than run inside the event. The game query and the expanded flag belong to this widget and
 * go straight to refresh().
 */
#include "ui/teams/team_filters.h"

#include "design_system/looks.h"
#include "design_system/segments.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/workspace.h"
#include "ui/common/elided_label.h"
#include "ui/common/plain_tooltip.h"
#include "ui/common/themed_icon.h"
#include "ui/teams/team_facts.h"
#include "ui/teams/team_widgets.h"
#include "ui/teams/teams_metrics.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvolin {

using namespace teams_metrics;

namespace {

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps Qt from guessing that a text with angle brackets is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TarvolinTheme::font(tokens::bodySmall));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(parent).textMuted);
    label->setPalette(colours);
    return label;
}

// One choosable row: a leading view, the label, a short trailing text and the check when chosen.
class Pick : public QWidget
{
public:
    // The state is fixed at construction; a tap does not switch it, but leads to a new row. The
    // leading view may be null; otherwise the row becomes its parent and so its owner, which is
    // why callers create it without one.
    Pick(bool on, const QString &label, QWidget *leading, const QString &trailing, std::function<void()> onTap,
         QWidget *parent)
        : QWidget(parent), m_on(on), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("filter-pick"));
        // The row is a bare QWidget, so assistive tools would have no name for it otherwise.
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent() reads
        // underMouse() for the hover colour.
        setAttribute(Qt::WA_Hover);
        setMinimumHeight(filterRowHeight);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(8);
        if (leading) {
            leading->setParent(this);
            row->addWidget(leading);
        }
        auto *text = new ElidedLabel(label, on ? tokens::labelLarge.withWeight(tokens::semiBold) : tokens::labelLarge,
                                     on ? &TarvolinPalette::onAccentSoft : &TarvolinPalette::text, this);
        text->setObjectName(QStringLiteral("label"));
        // The stretch gives the label all spare width, which pushes the trailing text and the
        // check to the far edge.
        row->addWidget(text, 1);
        if (!trailing.isEmpty())
            row->addWidget(new ElidedLabel(trailing, tokens::bodySmall,
                                           on ? &TarvolinPalette::onAccentSoft : &TarvolinPalette::textMuted, this));
        if (on)
            row->addWidget(new ThemedIcon(QStringLiteral("check"), 16, &TarvolinPalette::accent, this));
    }

    bool isOn() const { return m_on; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(hasFocus() ? QPen(palette.focus, 2) : Qt::NoPen);
        painter.setBrush(m_on ? palette.accentSoft : underMouse() ? palette.hover : QColor(Qt::transparent));
        // The focus pen is 2 wide and centred on the outline, so the rectangle is drawn one pixel
        // in to keep the ring from being cut off. The chosen colour takes precedence over the
        // hover colour.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    // A release outside the row does nothing, so a press can be cancelled by dragging away.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            QTimer::singleShot(0, this, m_onTap);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Posted, because the tap may cause a rebuild that deletes this row while its handler
            // is still running. With the row as context, the call is dropped if the row is gone by
            // then.
            QTimer::singleShot(0, this, m_onTap);
            return;
        }
        // Other keys go to the base class, which leaves them for the parent widgets, Tab and
        // scrolling included.
        QWidget::keyPressEvent(event);
    }

private:
    bool m_on;
    std::function<void()> m_onTap;
};

} // namespace

TeamFilters::TeamFilters(Workspace &workspace, TeamFinder &finder, std::function<void(Change)> onApply,
                         std::function<void()> onReset, bool side, QWidget *parent)
    : QWidget(parent), m_ws(workspace), m_finder(finder), m_onApply(std::move(onApply)), m_onReset(std::move(onReset)),
      m_side(side)
{
    setObjectName(QStringLiteral("team-filters"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, so long notes wrap instead of running past the
    // edge, where no horizontal bar could reach them.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    m_list = new QWidget(scroll);
    scroll->setWidget(m_list);
    // Needs m_list in place, since the rows and their layout are built into it.
    refresh();
}

// Hands the change to the owner instead of running it on m_finder here, so the owner can do what
// has to go with it.
void TeamFilters::apply(Change change)
{
    // Later: the rows that run it are rebuilt by the change.
    m_onApply(std::move(change));
}

// Safe to call often: it returns early when nothing shown has changed. It must not run directly
// inside a signal or event of one of its rows, because it deletes them.
void TeamFilters::refresh()
{
    const L10n &l10n = L10n::of();
    const TeamFilter &filter = m_finder.filter;
    const auto &all = m_finder.allGames();
    // Looked up anew on each call and made part of the snapshot, so a game name that changes later
    // also brings a rebuild.
    QHash<QString, QString> names;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        names.insert(it.key(), gameName(m_ws, it.key()));
    // The page tells the filters of every change of its list; rows made anew under a press would
    // lose its release (and the focus), so they are made again only when what they show changes.
    Shown shown{filter, all, names, m_gamesQuery, m_expanded, l10n.isRussian(), textScaleInForce()};
    if (m_shown == shown)
        return;
    m_shown = std::move(shown);
    // Direct children only: each deletes its own descendants, so a recursive list would hold
    // pointers that are already freed by the time they are reached.
    qDeleteAll(m_list->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // A widget takes only one layout, and Qt refuses a second while the old one is set. On the
    // first run there is none, and deleting null does nothing.
    delete m_list->layout();
    auto *column = new QVBoxLayout(m_list);
    column->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    column->setSpacing(6);
    const auto title = [&](const QString &text) {
        auto *label = new QLabel(text, m_list);
        label->setTextFormat(Qt::PlainText);
        label->setFont(TarvolinTheme::font(tokens::bodySmall.withWeight(tokens::bold)));
        column->addSpacing(8);
        column->addWidget(label);
    };
    // Makes the tap handler for one yes-or-no field, named by a member pointer. The value is read
    // when the change runs, so it flips the filter's state at that moment, not the one the row was
    // drawn with.
    const auto flip = [this](bool TeamFilter::*field) {
        return [this, field] { apply([field](TeamFinder &f) { f.filter.*field = !(f.filter.*field); }); };
    };

    if (m_side) {
        auto *header = new QHBoxLayout;
        header->addWidget(new ThemedIcon(QStringLiteral("sliders"), 16, &TarvolinPalette::textMuted, m_list));
        auto *name = new QLabel(l10n.teamFilters(), m_list);
        name->setTextFormat(Qt::PlainText);
        name->setFont(TarvolinTheme::font(tokens::bodyMedium.withWeight(tokens::bold)));
        header->addWidget(name, 1);
        // The button is there only while the filter counts something, and shows that number after
        // its text.
        if (const int count = filter.count(); count > 0) {
            auto *reset = new QPushButton(l10n.reset() + QStringLiteral(" · ") + QString::number(count), m_list);
            reset->setObjectName(QStringLiteral("filters-reset"));
            setLook(reset, looks::bordered);
            connect(reset, &QPushButton::clicked, this, [this] { m_onReset(); });
            header->addWidget(reset);
        }
        column->addLayout(header);
    }

    // Games, from the unfiltered counts so choosing never shrinks the choice.
    title(l10n.games());
    if (m_expanded) {
        auto *search = new QLineEdit(m_gamesQuery, m_list);
        search->setObjectName(QStringLiteral("games-search"));
        search->setPlaceholderText(l10n.findAmongGames());
        search->setFixedHeight(36);
        connect(search, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_gamesQuery = text;
            // Posted, because refresh() deletes the very field that is sending this signal.
            QTimer::singleShot(0, this, [this] {
                refresh();
                // The rebuild made a new field, so it is looked up by name and given the focus, or
                // typing would stop after one letter. The lookup finds nothing if the list has
                // been collapsed meanwhile.
                if (auto *field = m_list->findChild<QLineEdit *>(QStringLiteral("games-search")))
                    field->setFocus();
            });
        });
        column->addWidget(search);
    }
    // Sets how digits are grouped in the counts: 1234 reads 1,234 in English, while Russian
    // separates with a space.
    const QLocale locale(L10n::of().isRussian() ? QLocale::Russian : QLocale::English);
    for (const QString &game : listedGames(all, filter.games, names, m_gamesQuery, m_expanded)) {
        column->addWidget(new Pick(filter.games.contains(game), names.value(game), new GameMark(m_ws, game, 20),
                                   locale.toString(qlonglong(all.value(game))),
                                   [this, game] {
                                       apply([game](TeamFinder &f) {
                                           QSet<QString> games = f.filter.games;
                                           // remove() reports whether the game was there, so one
                                           // call serves both ways: with a and b chosen, a tap on
                                           // b leaves a, and the next tap brings b back.
                                           if (!games.remove(game))
                                               games.insert(game);
                                           f.filter.games = games;
                                       });
                                   },
                                   m_list));
    }
    // Six games or fewer fit the collapsed list and need no button. With 15 the button speaks of 9
    // more.
    if (all.size() > kGamesCollapsed) {
        auto *more = new QPushButton(m_expanded ? l10n.showFewer() : l10n.gamesMore(int(all.size() - kGamesCollapsed)),
                                     m_list);
        more->setObjectName(QStringLiteral("games-more"));
        setLook(more, looks::bordered);
        connect(more, &QPushButton::clicked, this, [this] {
            m_expanded = !m_expanded;
            // Cleared on both ways, since a query left behind would go on narrowing the collapsed
            // list, where no field shows it.
            m_gamesQuery.clear();
            // The rebuild deletes this button, so it has to wait until the click has been handled.
            QTimer::singleShot(0, this, &TeamFilters::refresh);
        });
        column->addWidget(more, 0, Qt::AlignLeft);
    }

    // How many come together.
    column->addSpacing(8);
    auto *company = new QHBoxLayout;
    auto *users = new ThemedIcon(QStringLiteral("users"), 20, &TarvolinPalette::textMuted, m_list);
    users->setToolTip(plainToolTip(l10n.howManyOfYou()));
    users->setAccessibleName(l10n.howManyOfYou());
    company->addWidget(users);
    QList<SegmentItem<int>> sizes;
    for (int n = 1; n <= 4; ++n)
        sizes.append({n, n == 4 ? QStringLiteral("4+") : QString::number(n)});
    // The last segment stands for four and more. The clamp keeps one segment lit for values
    // outside the range: 0 lights 1, and 6 lights 4+.
    auto *segments = new Segments<int>(
        sizes, {std::clamp(filter.company, 1, 4)},
        [this](const QSet<int> &picked) {
            // An empty set has no first element to read; the filter then keeps its value.
            if (picked.isEmpty())
                return;
            const int value = *picked.begin();
            QTimer::singleShot(0, this, [this, value] { apply([value](TeamFinder &f) { f.filter.company = value; }); });
        },
        true, m_list);
    segments->setObjectName(QStringLiteral("company"));
    company->addWidget(segments, 1);
    column->addLayout(company);
    column->addWidget(note(l10n.countingYou(), m_list));

    title(l10n.howToComeIn());
    // The two ways in are separate flags, so both, one or neither can be on.
    column->addWidget(new Pick(filter.open, l10n.entryOpen(), nullptr, {}, flip(&TeamFilter::open), m_list));
    column->addWidget(new Pick(filter.request, l10n.entryRequest(), nullptr, {}, flip(&TeamFilter::request), m_list));

    title(l10n.factGoal());
    // Unlike the flags, a goal is assigned rather than flipped: choosing one replaces the other,
    // and a tap on the chosen one leaves it as it is.
    for (TeamGoal goal : {TeamGoal::Any, TeamGoal::Chill, TeamGoal::Win}) {
        column->addWidget(new Pick(filter.goal == goal, goalLabel(l10n, goal), nullptr, {},
                                   [this, goal] { apply([goal](TeamFinder &f) { f.filter.goal = goal; }); }, m_list));
    }

    title(l10n.factVoice());
    // The icon's colour is picked from the filter here, as the row does not recolour its leading
    // view; the rebuild after a change brings the other colour.
    column->addWidget(new Pick(filter.noMic, l10n.iHaveNoMicrophone(),
                               new ThemedIcon(QStringLiteral("mic-off"), 16,
                                              filter.noMic ? &TarvolinPalette::accent : &TarvolinPalette::textMuted),
                               {}, flip(&TeamFilter::noMic), m_list));
    column->addWidget(note(l10n.teamsNeedingOneHidden(), m_list));

    title(l10n.factStore());
    column->addWidget(new Pick(filter.sureStore, l10n.onlySurelyTogether(),
                               new ThemedIcon(QStringLiteral("layers"), 16,
                                              filter.sureStore ? &TarvolinPalette::accent : &TarvolinPalette::textMuted),
                               {}, flip(&TeamFilter::sureStore), m_list));
    column->addWidget(note(l10n.sureStoreHint(), m_list));

    title(l10n.factLanguage());
    auto *language = new QHBoxLayout;
    language->addWidget(new ThemedIcon(QStringLiteral("language"), 16, &TarvolinPalette::textMuted, m_list));
    language->addWidget(note(l10n.russianFromProfile(), m_list), 1);
    column->addLayout(language);
    // Takes the height left over, so the rows stay together at the top instead of spreading out.
    column->addStretch(1);
    // Laid out now, so no frame shows the new rows on top of each other.
    column->activate();
}

} // namespace tarvolin
