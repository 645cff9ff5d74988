/*
 * Shows one widget at a time, swapped by show(): a skeleton while load() waits, an empty state
 * with a retry button after a failure, or the list of devices. load() runs from the constructor,
 * from retry and after a session was ended, and numbers its runs in m_loads so that a run
 * overtaken by a newer one leaves the page alone. A row's button starts signOut(), which loads the
 * list anew once the session has ended.
 */
#include "ui/settings/devices_page.h"

#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/store/profile_writes.h"
#include "state/store/workspace.h"
#include "ui/common/attempt.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/common/formatters.h"
#include "ui/common/themed_icon.h"
#include "ui/settings/settings_body.h"
#include "ui/settings/settings_metrics.h"
#include "ui/settings/settings_text.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

using namespace settings_metrics;

namespace {

// A row with a line under it.
class DeviceRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints the bottom pixel row only; makeRow() adds one pixel to the bottom margin so the
    // content stays clear of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), TarvolinTheme::paletteOf(this).border);
    }
};

} // namespace

DevicesPage::DevicesPage(Workspace &workspace, QWidget *parent) : QWidget(parent), m_ws(workspace)
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    // The layout has to be installed before this, because load() calls show() ahead of its first
    // wait.
    m_tasks.start([&] { return load(); }, QStringLiteral("ui: devices"));
}

void DevicesPage::show(QWidget *content)
{
    if (m_content) {
        m_content->hide();
        // Deleted later, not at once: the click being handled may come from a button inside this
        // content, such as retry.
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
    content->show();
}

QCoro::Task<> DevicesPage::load()
{
    QPointer self(this);
    // Two loads can overlap. If run 1 is still waiting when run 2 raises m_loads to 2, run 1 finds
    // 1 != 2 on its return and leaves without touching the newer state.
    const quint64 attemptNo = ++m_loads;
    m_state = State::Loading;
    auto *loading = new SettingsBody(this);
    loading->add(new RowsSkeleton(3, true));
    show(loading);
    std::exception_ptr failure;
    try {
        QList<Device> devices = co_await m_ws.profile().devices();
        if (!self || attemptNo != m_loads)
            co_return;
        m_devices = std::move(devices);
    } catch (...) {
        // Kept until after the block, so that the check for a newer run covers failures as well.
        failure = std::current_exception();
    }
    if (!self || attemptNo != m_loads)
        co_return;
    if (failure) {
        m_state = State::Failed;
        auto *retry = new QPushButton(L10n::of().retry());
        setLook(retry, looks::outlined);
        connect(retry, &QPushButton::clicked, this,
                [this] { m_tasks.start([&] { return load(); }, QStringLiteral("ui: devices")); });
        show(new EmptyState(QStringLiteral("warning"), explain(L10n::of(), failure), {}, retry, this));
        co_return;
    }
    m_state = State::Shown;
    show(makeList());
}

QString DevicesPage::seenLine(const Device &device)
{
    const L10n &l10n = L10n::of();
    if (device.current)
        return l10n.thisDevice();
    return l10n.active() + shortTime(device.lastSeenAt);
}

QWidget *DevicesPage::makeList()
{
    auto *body = new SettingsBody(this);
    body->add(settingsLabel(L10n::of().whereYourAccountIsSigned(),
                            note, &TarvolinPalette::textMuted, this));
    body->addSpace(mediumGap);
    for (const Device &device : m_devices)
        body->add(makeRow(device));
    return body;
}

QWidget *DevicesPage::makeRow(const Device &device)
{
    auto *row = new DeviceRow;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, rowPaddingY, 0, rowPaddingY + 1);
    line->setSpacing(mediumGap);
    line->addWidget(new ThemedIcon(QStringLiteral("monitor"), deviceIcon, &TarvolinPalette::textMuted, row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(subtitleGap);
    texts->addWidget(settingsLabel(device.device.isEmpty() ? QStringLiteral("—") : device.device, rowTitle,
                                   &TarvolinPalette::text, row));
    texts->addWidget(settingsLabel(seenLine(device), note,
                                   device.current ? &TarvolinPalette::successText : &TarvolinPalette::textMuted, row));
    line->addLayout(texts, 1);
    if (!device.current) {
        auto *out = new QPushButton(L10n::of().signOut(), row);
        // Copied, as m_devices may be replaced by another load while this handler still exists.
        const QString id = device.id;
        connect(out, &QPushButton::clicked, this, [this, id] {
            m_tasks.start([&] { return signOut(id); }, QStringLiteral("ui: end session"));
        });
        line->addWidget(out);
    }
    return row;
}

// Takes the id by value, since the coroutine may outlive the call that passed it. After a failed
// attempt the list stays as it is.
QCoro::Task<> DevicesPage::signOut(QString deviceId)
{
    QPointer self(this);
    const bool done = co_await attempt(this, m_ws.profile().endSession(deviceId));
    if (self && done)
        co_await load();
}

} // namespace tarvolin
