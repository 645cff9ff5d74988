// LibraryWindow's head (the title, the count, the Steam refresh and the close action) and its
// selection bar.
#include "ui/games/library_window.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/games/steam_link.h"
#include "state/store/people.h"
#include "state/store/settings_hook.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/elided_label.h"
#include "ui/common/icon_action.h"
#include "ui/common/tone_label.h"
#include "ui/games/library_metrics.h"
#include "ui/text/time_text.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

namespace tarvolin {

namespace {

constexpr int kSpinner = 14;
// The name that head() hands to SteamLink::allows; without that allowance no refresh control is
// built.
const QString kImport = QStringLiteral("import_library");

// A small turning arc, in place of an icon while something runs.
class Spinner : public QWidget
{
public:
    // The animation is a child of the widget and loops without end (-1), so it runs until the
    // spinner is destroyed with the button it sits in. One turn takes 900 ms.
    explicit Spinner(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedSize(kSpinner, kSpinner);
        auto *turn = new QVariantAnimation(this);
        turn->setStartValue(0.0);
        turn->setEndValue(360.0);
        turn->setDuration(900);
        turn->setLoopCount(-1);
        // Each step only stores the angle and schedules a repaint; the drawing itself is left to
        // paintEvent.
        connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &angle) {
            m_angle = angle.toReal();
            update();
        });
        turn->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(TarvolinTheme::paletteOf(this).textMuted, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so the
        // minus sign makes the arc turn clockwise: at 90 degrees it starts at -1440, which is six
        // o'clock. The span is three quarters of the circle. The 1.5 px inset leaves room for half
        // of the 2 px pen, which would otherwise be cut off at the edge.
        p.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), int(-m_angle * 16), 270 * 16);
    }

private:
    qreal m_angle = 0;
};

} // namespace

// Builds a new head from the mode, the load and the Steam link as they stand at the call. Nothing
// in it follows later changes, so the title, the count, the age of the last update and the state
// of the refresh button stay as built until the head is built again.
QWidget *LibraryWindow::head()
{
    const L10n &l10n = L10n::of();
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("libraryHead"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(m_in.compact ? 8 : 24, m_in.compact ? 8 : 20, m_in.compact ? 12 : 16, 12);
    row->setSpacing(8);
    // A compact window closes with the chevron at the left, a wide one with the cross added last,
    // at the right. Both carry the same object name and both call reject(), so just one of them
    // exists in a head.
    if (m_in.compact) {
        auto *back = new IconAction(QStringLiteral("chevron-left"), l10n.close(), [this] { reject(); });
        back->setObjectName(QStringLiteral("closeLibrary"));
        row->addWidget(back, 0, Qt::AlignVCenter);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString title;
    // The order decides when several inputs are set: a friend's name comes before a selection, and
    // a selection before a single pick.
    if (m_in.friendId)
        title = l10n.inCommonWith(friendName());
    else if (m_in.selection)
        title = l10n.gamesForMatching();
    else if (m_in.onPick)
        title = l10n.chooseAGame();
    else
        title = l10n.gameLibrary();
    auto *heading = new ElidedLabel(title, library_metrics::title, &TarvolinPalette::text, bar);
    heading->setObjectName(QStringLiteral("libraryTitle"));
    texts->addWidget(heading);
    // While nothing is loaded, or the loaded list is empty, the head has no subtitle at all.
    if (m_load && !m_load->games.isEmpty()) {
        const qint64 count = m_load->games.size();
        QString subtitle = isCommon() ? l10n.libraryCommonSub(count) : l10n.libraryGames(count);
        // The conditional yields a temporary optional, which the const reference keeps alive to
        // the end of this block. m_steam is a QPointer, so a destroyed linking object counts as no
        // link.
        const std::optional<SteamLink> &link = m_steam ? m_steam->link() : std::nullopt;
        if (!isCommon() && !m_in.compact && link && link->lastSuccessAt) {
            subtitle += QStringLiteral(" · ")
                        + l10n.updatedAgo(relative(l10n, *link->lastSuccessAt, QDateTime::currentDateTimeUtc()));
        }
        auto *sub = new ElidedLabel(subtitle, library_metrics::subtitle, &TarvolinPalette::textMuted, bar);
        sub->setObjectName(QStringLiteral("librarySubtitle"));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    const std::optional<SteamLink> link = m_steam ? m_steam->link() : std::nullopt;
    if (link && link->linked && link->allows(kImport)) {
        const bool syncing = link->syncing();
        if (m_in.compact) {
            // During a sync the action is an empty function, so a tap on the icon cannot start a
            // second one. The wide button below is disabled for the same reason.
            auto *refresh = new IconAction(QStringLiteral("retry"), l10n.refreshLibrary(),
                                           syncing ? std::function<void()>() : [this] { refreshSteam(); });
            refresh->setObjectName(QStringLiteral("refreshSteam"));
            row->addWidget(refresh, 0, Qt::AlignVCenter);
        } else {
            auto *refresh = new QPushButton(l10n.refreshLibrary(), bar);
            refresh->setObjectName(QStringLiteral("refreshSteam"));
            refresh->setEnabled(!syncing);
            if (syncing) {
                // The spinner lies over the button in a layout of its own, 10 px from the left,
                // and the stretch keeps it there. The leading spaces in the text hold the room
                // that the spinner covers.
                auto *inside = new QHBoxLayout(refresh);
                inside->setContentsMargins(10, 0, 0, 0);
                inside->addWidget(new Spinner(refresh), 0, Qt::AlignVCenter);
                inside->addStretch(1);
                refresh->setText(QStringLiteral("     ") + l10n.refreshLibrary());
            } else {
                TarvolinIcon::setLeadingIcon(refresh, TarvolinIcon::icon(QStringLiteral("retry")), 16);
            }
            connect(refresh, &QPushButton::clicked, this, &LibraryWindow::refreshSteam);
            row->addWidget(refresh, 0, Qt::AlignVCenter);
        }
    }
    if (!m_in.compact) {
        auto *close = new IconAction(QStringLiteral("close"), l10n.close(), [this] { reject(); });
        close->setObjectName(QStringLiteral("closeLibrary"));
        row->addWidget(close, 0, Qt::AlignVCenter);
    }
    return bar;
}

QWidget *LibraryWindow::selectionBar()
{
    const L10n &l10n = L10n::of();
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("selectionBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(m_in.compact ? 16 : 24, 12, m_in.compact ? 16 : 24, 12);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString count = l10n.selectedOfMax(QString::number(m_selected.size()), QString::number(kBarCounts));
    auto *counted = new ToneLabel(count, library_metrics::count, &TarvolinPalette::text);
    counted->setObjectName(QStringLiteral("selectedCount"));
    counted->setAccessibleName(count);
    texts->addWidget(counted);
    QString hint;
    if (m_selected.isEmpty())
        hint = l10n.nothingChosenAllAllowed();
    else if (m_selected.size() < kBarCounts)
        hint = l10n.selectAgainToRemove();
    else
        hint = l10n.deselectBeforeChoosing();
    auto *hinted = new ToneLabel(hint, library_metrics::small, &TarvolinPalette::textMuted);
    hinted->setObjectName(QStringLiteral("selectionHint"));
    hinted->setWordWrap(true);
    texts->addWidget(hinted);
    row->addLayout(texts, 1);
    auto *done = new QPushButton(l10n.done(), bar);
    done->setObjectName(QStringLiteral("selectionDone"));
    setLook(done, looks::filled);
    // accept() ends in done(), which LibraryWindow overrides, just as reject() does for the close
    // actions of the head.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(done, 0, Qt::AlignVCenter);
    // The label is new in each bar and cannot know what the last one said, so m_lastCount carries
    // the text from one bar to the next. A screen reader hears of a count only when it differs
    // from the previous one; the first bar stays silent. The comparison must come before
    // m_lastCount is overwritten.
    if (!m_lastCount.isEmpty() && m_lastCount != count) {
        QAccessibleEvent said(counted, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&said);
    }
    m_lastCount = count;
    // The line above it.
    bar->setStyleSheet(QStringLiteral("#selectionBar { border-top: 1px solid %1; }")
                           .arg(TarvolinTheme::paletteOf(this).border.name(QColor::HexArgb)));
    return bar;
}

// Starts a sync as a task of m_tasks, for both forms of the refresh control. If the linking object
// is gone by the time of the click, nothing happens.
void LibraryWindow::refreshSteam()
{
    if (!m_steam)
        return;
    QPointer<SteamLinking> steam = m_steam;
    m_tasks.start([&] { return attempt(this, steam->sync()); }, QStringLiteral("library: the steam refresh"));
}

// The workspace and the page title are taken before reject(), so that nothing after it reads a
// member of a window that has just been closed. The settings open last, once the library has been
// told to close.
void LibraryWindow::connectSteam()
{
    Workspace &workspace = m_in.workspace;
    const QString page = L10n::of().connectionsTitle();
    reject();
    SettingsHook::open(workspace, page);
}

} // namespace tarvolin
