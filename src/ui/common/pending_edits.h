// PendingEdits: where the edits of the controls inside a page wait until the page saves them. A
// control finds the edits of the page around it; outside any such page an edit is stored at once,
// and a failure shows as a 4-second message.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace tarvolin {

class PendingEdits : public QObject
{
    Q_OBJECT

public:
    using Saver = std::function<QCoro::Task<>()>;

    using QObject::QObject;

    // The pending value of `key`, else `stored`.
    virtual QVariant of(const QString &key, const QVariant &stored) const = 0;
    // Records `value` with the saver that stores it, or forgets the key when `value` equals
    // `stored`.
    virtual void set(const QString &key, const QVariant &value, Saver save, const QVariant &stored) = 0;

    // The edits of the nearest widget at or above `context` that keeps them (as a direct child);
    // none outside any.
    static PendingEdits *around(const QWidget *context);

    // What a control shows: the pending value of `key` in the page around it, else `stored`.
    template<typename T>
    static T shown(const QWidget *context, const QString &key, const T &stored)
    {
        const PendingEdits *edits = around(context);
        if (!edits)
            return stored;
        const QVariant value = edits->of(key, QVariant::fromValue(stored));
        return value.canConvert<T>() ? value.value<T>() : stored;
    }

    // Reports an edit. Inside a page it waits there for Save; outside any page it is stored at
    // once, and a failure shows as a 4-second message.
    template<typename T>
    static void change(QWidget *context, const QString &key, const T &value,
                       std::function<QCoro::Task<>(T)> save, const T &stored)
    {
        Saver saver = [save, value]() { return save(value); };
        if (PendingEdits *edits = around(context)) {
            edits->set(key, QVariant::fromValue(value), std::move(saver), QVariant::fromValue(stored));
            return;
        }
        storeAtOnce(context, std::move(saver));
    }

    // The same for an edit that one plain call stores, such as a preference's setter.
    template<typename T>
    static void changeSetting(QWidget *context, const QString &key, const T &value,
                              std::function<void(T)> store, const T &stored)
    {
        change<T>(
            context, key, value,
            [store = std::move(store)](T chosen) {
                store(chosen);
                return done();
            },
            stored);
    }

private:
    // A saver's task that has nothing left to do.
    static QCoro::Task<> done();
    static void storeAtOnce(QWidget *context, Saver saver);
};

} // namespace tarvolin
