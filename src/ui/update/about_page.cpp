/*
 * Builds the page once, then redraws its update box from three things: the shared updater's phase,
 * whether a check is running, and the last check's answer. A check runs as a coroutine and, when a
 * release comes back, attaches its Updater, whose changed signal leads to refresh(). refresh()
 * picks the status, button and progress bar together and ends in place(), which puts the button
 * where the window's width allows.
 */
#include "ui/update/about_page.h"

#include "api/detach.h"
#include "design_system/looks.h"
#include "design_system/icon.h"
#include "design_system/style_painting.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "platform/assets.h"
#include "ui/common/width_bands.h"
#include "ui/update/notes_loader.h"
#include "ui/update/progress_line.h"
#include "ui/update/rule.h"
#include "ui/common/tone_label.h"
#include "ui/update/update_metrics.h"
#include "ui/update/update_words.h"
#include "ui/update/version_view.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

using namespace update_metrics;

// Draws at device size, the logical side times `ratio`, then marks the pixmap with that ratio so
// it shows at the logical size. A missing image gives a transparent square.
QPixmap appIconPicture(qreal ratio)
{
    const QPixmap source(QDir(assetsFolder()).filePath(QStringLiteral("app/icon.png")));
    const int side = qRound(appIcon * ratio);
    QPixmap rounded(side, side);
    rounded.fill(Qt::transparent);
    if (source.isNull())
        return rounded;
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), appIconRadius * ratio, appIconRadius * ratio);
    painter.setClipPath(clip);
    painter.drawPixmap(QRect(0, 0, side, side), source);
    rounded.setDevicePixelRatio(ratio);
    return rounded;
}

// Handed to NotesLoader as the function that builds the view. Rules go between versions only:
// three versions get two rules, and an empty list gives an empty widget.
QWidget *allVersions(const QList<VersionNotes> &list, QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(mainGap);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            column->addWidget(new Rule(view));
        column->addWidget(new VersionView(list[i], view));
    }
    return view;
}

// A box on the raised fill with a 1-pixel border.
class RaisedBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintOutlinedBox(painter, rect(), tileRadius, QPen(palette.border, 1), palette.surfaceRaised);
    }
};

} // namespace

AboutPage::AboutPage(QUrl base, Changes *changes, QWidget *parent) : QWidget(parent), m_base(std::move(base))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width up to its maximum, so the page scrolls vertically
    // only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *inside = new QWidget(scroll);
    auto *centred = new QHBoxLayout(inside);
    centred->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    auto *body = new QWidget(inside);
    body->setMaximumWidth(bodyMaxWidth);
    centred->addWidget(body);
    scroll->setWidget(inside);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *box = new RaisedBox(body);
    m_box = new QVBoxLayout(box);
    m_box->setContentsMargins(boxPadding, boxPadding, boxPadding, boxPadding);
    m_box->setSpacing(gap);
    m_row = new QHBoxLayout;
    m_row->setSpacing(gap);
    auto *icon = new QLabel(box);
    icon->setFixedSize(appIcon, appIcon);
    icon->setPixmap(appIconPicture(devicePixelRatioF()));
    m_row->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(lineGap);
    titles->addWidget(new ToneLabel(QStringLiteral("Tarvolin ") + kAppVersion, strong, &TarvolinPalette::text, box));
    m_status = new ToneLabel(QString(), smallText, &TarvolinPalette::textSecondary, box);
    titles->addWidget(m_status);
    m_row->addLayout(titles, 1);
    m_action = new QPushButton(box);
    m_row->addWidget(m_action, 0, Qt::AlignVCenter);
    m_box->addLayout(m_row);
    m_bar = new ProgressLine(box);
    m_box->addWidget(m_bar);
    m_fromSite = new QPushButton(update_words::fromSite(), box);
    m_box->addWidget(m_fromSite, 0, Qt::AlignLeft);
    column->addWidget(box);

    // The same button serves both steps: with an updater attached a click starts it, without one
    // it asks for a check.
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (m_updater)
            detach(m_updater->start(), QStringLiteral("update: start"));
        else
            ask();
    });
    connect(m_fromSite, &QPushButton::clicked, this, [this] {
        if (m_updater)
            detach(m_updater->openSite(), QStringLiteral("update: open the site"));
    });

    column->addSpacing(mainGap);
    auto *heading = new ToneLabel(update_words::whatsNew().toUpper(), groupName, &TarvolinPalette::textSecondary, body);
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, groupSpacing);
    heading->setFont(font);
    column->addWidget(heading);
    column->addSpacing(gap);
    column->addWidget(new NotesLoader(m_base, allVersions, changes, body));
    column->addStretch(1);
    // Comes last because refresh() touches the status label, both buttons, the bar and both
    // layouts, which must all exist by then.
    refresh();
}

void AboutPage::ask()
{
    m_tasks.start([&] { return check(); }, QStringLiteral("update: check"));
}

QCoro::Task<> AboutPage::check()
{
    // The page can be destroyed while the answer is awaited. The guarded pointer tells that on
    // resuming, before any member is touched.
    QPointer self(this);
    m_checking = true;
    // Shows the running check, and disables the check button, before the first wait.
    refresh();
    const ReleaseAnswer answer = co_await checkRelease(m_base);
    if (!self)
        co_return;   // the page closed during the check
    m_checking = false;
    m_last = answer.check;
    // Drops the link to the previous updater. If the same one came back, a second connection would
    // run refresh() twice for each change.
    if (m_updater)
        disconnect(m_updater, nullptr, this, nullptr);
    // Without a release in the answer the updater is cleared, and the status then comes from
    // m_last.
    m_updater = answer.release ? &Updater::of(*answer.release) : nullptr;
    if (m_updater)
        connect(m_updater, &Updater::changed, this, &AboutPage::refresh);
    refresh();
}

// The branches are in order of priority: an updater's phase outranks a running check, and that
// outranks the last answer. For example, a failed update stays on show with its retry button while
// a new check runs. Before the first check none applies, so the status stays empty and its label
// is hidden.
void AboutPage::refresh()
{
    const L10n &l10n = L10n::of();
    // Has a value only when there is an updater, so the branches that match a phase can use
    // m_updater without testing it again.
    std::optional<UpdatePhase> phase;
    if (m_updater)
        phase = m_updater->phase();
    QString status;
    // A pointer to a palette member names the colour by role, leaving the label to take the actual
    // colour from a palette.
    QColor TarvolinPalette::*tone = &TarvolinPalette::textSecondary;
    enum class Action { None, Start, Check } action = Action::Check;
    QString actionText = update_words::update();
    if (phase == UpdatePhase::Installing) {
        status = update_words::installing();
        action = Action::None;
    } else if (phase == UpdatePhase::Downloading) {
        status = update_words::downloading(m_updater->progress());
        action = Action::None;
    } else if (phase == UpdatePhase::Failed) {
        status = update_words::failed();
        tone = &TarvolinPalette::danger;
        action = Action::Start;
        actionText = update_words::tryAgain();
    } else if (phase == UpdatePhase::Offered) {
        status = l10n.versionIsAvailable(m_updater->release().version);
        tone = &TarvolinPalette::accentText;
        action = Action::Start;
    } else if (m_checking) {
        status = l10n.checkingForUpdates();
    } else if (m_last == ReleaseCheck::Current) {
        status = l10n.youHaveTheLatestVersion();
        tone = &TarvolinPalette::successText;
    } else if (m_last) {
        status = l10n.couldntCheckForUpdates();
        tone = &TarvolinPalette::danger;
    }
    m_status->setText(status);
    m_status->setTone(tone);
    m_status->setVisible(!status.isEmpty());

    m_action->setVisible(action != Action::None);
    // A running check blocks only another check; starting an offered or failed update stays
    // possible.
    m_action->setEnabled(!m_checking || action == Action::Start);
    if (action == Action::Check) {
        m_action->setText(l10n.checkForUpdates());
        TarvolinIcon::setLeadingIcon(m_action, TarvolinIcon::icon(QStringLiteral("retry")));
        setLook(m_action, looks::outlined);
    } else {
        m_action->setText(actionText);
        // Removes the retry icon that an earlier pass may have set for the check action.
        m_action->setIcon(QIcon());
        setLook(m_action, looks::filled);
    }
    const bool busy = phase == UpdatePhase::Downloading || phase == UpdatePhase::Installing;
    m_bar->setVisible(busy);
    // Only a download has progress to show; while installing, the bar is visible but gets no
    // value.
    m_bar->setValue(phase == UpdatePhase::Downloading ? m_updater->progress() : std::nullopt);
    // The way through the site is offered only after a failure, beside the button that tries
    // again.
    m_fromSite->setVisible(phase == UpdatePhase::Failed);
    place();
}

void AboutPage::place()
{
    // In a narrow window the button spans the box's width under everything else.
    const bool narrow = width_bands::isNarrow(window()->width());
    // The button sits in one of the two layouts, and which one is not recorded, so it is taken out
    // of both before being added again. Added at the end of m_box, it lands under the progress bar
    // and the site button.
    m_row->removeWidget(m_action);
    m_box->removeWidget(m_action);
    if (narrow)
        m_box->addWidget(m_action);
    else
        m_row->addWidget(m_action, 0, Qt::AlignVCenter);
}

void AboutPage::resizeEvent(QResizeEvent *event)
{
    // The width may have crossed the narrow limit, so the button's place is chosen again on each
    // resize.
    place();
    QWidget::resizeEvent(event);
}

} // namespace tarvolin
