/*
 * Fills one slot of a layout with a placeholder, a built view or a failure box, depending on how
 * an asynchronous load stands. load() shows the placeholder and starts run(), which awaits the
 * notes and hands the outcome to present(); the retry button in the failure box leads back to
 * load(). A generation number ties each run to the load that started it, so a late answer cannot
 * replace a newer one.
 */
#include "ui/update/notes_loader.h"

#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/common/bone.h"
#include "ui/common/ui_logging.h"
#include "ui/skeletons/skeleton.h"
#include "ui/update/rule.h"
#include "ui/common/tone_label.h"
#include "ui/update/update_metrics.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// The widths of the placeholder's bars, in per cent of the width, block by block.
constexpr int kBars[2][5] = {{62, 24, 92, 84, 70}, {48, 24, 92, 84, 70}};
constexpr int kBarHeights[5] = {16, 12, 12, 12, 12};
constexpr int kBarRadius = 5;

// A bar of a share of the width it is given.
class ShareBone : public QWidget
{
public:
    ShareBone(int percent, int height, QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(height);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The percentage serves as a stretch factor against the rest: 62 for the bar and 38 for
        // the empty space keep the bar at 62 per cent at whatever width the row gets.
        row->addWidget(new Bone(std::nullopt, height, kBarRadius, false, this), percent);
        row->addStretch(100 - percent);
    }
};

} // namespace

NotesLoader::NotesLoader(QUrl base, Builder builder, Changes *changes, QWidget *parent)
    : QWidget(parent), m_base(std::move(base)), m_builder(std::move(builder)),
      m_changes(changes ? changes : &Changes::shared()), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    load();
}

void NotesLoader::load()
{
    m_failed = false;
    present(skeleton());
    // The number is raised as the run starts, which makes every earlier run stale.
    m_loading.start([&] { return run(++m_generation); }, QStringLiteral("update: release notes"));
}

QCoro::Task<> NotesLoader::run(int generation)
{
    // The widget can be destroyed while the load is awaited. After the await, only locals are used
    // until this pointer has been checked.
    QPointer self(this);
    QList<VersionNotes> list;
    try {
        // An exception leaves the list empty, so a failed load and an empty answer both end in the
        // failure box below.
        list = co_await m_changes->load(m_base);
    } catch (const std::exception &error) {
        if (self)
            qCDebug(lcUi).noquote() << "update: release notes failed:" << error.what();
    }
    if (!self || generation != m_generation)
        co_return;
    m_failed = list.isEmpty();
    present(m_failed ? failedBox() : m_builder(list, this));
}

void NotesLoader::present(QWidget *content)
{
    // Deletion waits for the event loop because the retry button, a child of the old content, may
    // be the sender of the click that led here.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    m_layout->addWidget(content);
    // A child made under a visible parent starts hidden. Content made before the loader is shown
    // appears together with it.
    if (isVisible())
        content->show();
}

QWidget *NotesLoader::failedBox()
{
    using namespace update_metrics;
    const L10n &l10n = L10n::of();
    auto *box = new QFrame(this);
    setLook(box, looks::card);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(failedPadding, failedPadding, failedPadding, failedPadding);
    column->setSpacing(gap);
    column->addWidget(new ToneLabel(l10n.couldntLoadTheListOf(),
                                    smallText, &TarvolinPalette::text, box));
    auto *retry = new QPushButton(l10n.retry(), box);
    setLook(retry, looks::outlined);
    // load() swaps this box for the placeholder, so a further click needs a new failure first.
    connect(retry, &QPushButton::clicked, this, &NotesLoader::load);
    column->addWidget(retry, 0, Qt::AlignLeft);
    return box;
}

QWidget *NotesLoader::skeleton()
{
    auto *bones = new QWidget;
    auto *column = new QVBoxLayout(bones);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(update_metrics::gap);
    for (int block = 0; block < 2; ++block) {
        if (block > 0)
            column->addWidget(new Rule(bones));
        for (int bar = 0; bar < 5; ++bar)
            column->addWidget(new ShareBone(kBars[block][bar], kBarHeights[bar], bones));
    }
    return new Skeleton(bones, this);
}

} // namespace tarvolin
