// LoadedList: a page that loads a list, shows it and loads it again on demand: row skeletons
// until the first answer, then the list or the error with "Retry". A reload keeps the last list
// or error on screen until its own answer comes.
#pragma once

#include "api/task_scope.h"
#include "api/errors.h"
#include "design_system/looks.h"
#include "l10n/l10n.h"
#include "ui/common/empty_state.h"
#include "ui/common/explain.h"
#include "ui/server_settings/server_settings_metrics.h"
#include "ui/settings/settings_body.h"
#include "ui/skeletons/rows_skeleton.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace tarvolin {

template<typename T>
class LoadedList : public QWidget
{
public:
    enum class State { Loading, Failed, Shown };
    using Loader = std::function<QCoro::Task<QList<T>>()>;
    using Reload = std::function<void()>;
    // Makes the content for a loaded list; `reload` loads the list again.
    using Builder = std::function<QWidget *(const QList<T> &items, Reload reload, QWidget *parent)>;

    LoadedList(Loader loader, Builder builder, QWidget *parent = nullptr)
        : QWidget(parent), m_loader(std::move(loader)), m_builder(std::move(builder))
    {
        auto *fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        auto *skeleton = new SettingsBody(this);
        skeleton->add(new RowsSkeleton(server_settings_metrics::skeletonRows, true));
        show(skeleton);
        reload();
    }

    State state() const { return m_state; }

    void reload()
    {
        m_loads.start([this] { return load(); }, QStringLiteral("server settings: load a list"));
    }

private:
    QCoro::Task<> load()
    {
        QPointer<QWidget> self(this);
        std::exception_ptr failure;
        QList<T> items;
        try {
            items = co_await m_loader();
        } catch (const Cancelled &) {
            co_return;   // a newer load took over
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            m_state = State::Failed;
            auto *retry = new QPushButton(L10n::of().retry());
            setLook(retry, looks::outlined);
            QObject::connect(retry, &QPushButton::clicked, this, [this] { reload(); });
            show(new EmptyState(QStringLiteral("warning"), explain(L10n::of(), failure), {}, retry, this));
            co_return;
        }
        m_state = State::Shown;
        show(m_builder(items, [this] { reload(); }, this));
    }

    void show(QWidget *content)
    {
        if (m_content) {
            m_content->hide();
            m_content->deleteLater();
        }
        m_content = content;
        layout()->addWidget(content);
        content->show();
    }

    Loader m_loader;
    Builder m_builder;
    State m_state = State::Loading;
    QPointer<QWidget> m_content;
    TaskSlot m_loads;
};

} // namespace tarvolin
