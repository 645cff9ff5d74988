// GLib's headers use the word "signals", which Qt's keywords would turn into a macro; the project
// builds without them, and libsecret comes first all the same.
#include <libsecret/secret.h>

#include "platform/secret_service_store.h"

#include <coroutine>
#include <functional>
#include <memory>
#include <string>

namespace {

// Our items carry their key in one attribute; the schema's name keeps them apart from other
// programs' items.
const char *const kKeyAttribute = "tarvolin";

const SecretSchema *schema()
{
    static const SecretSchema s = {
        "org.tarvolin.Settings",
        SECRET_SCHEMA_NONE,
        {{kKeyAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    };
    return &s;
}

template<auto Free>
struct Freer
{
    template<typename T>
    void operator()(T *p) const { Free(p); }
};
template<typename T, auto Free>
using Owned = std::unique_ptr<T, Freer<Free>>;

using Attributes = Owned<GHashTable, g_hash_table_unref>;
using Result = Owned<GAsyncResult, g_object_unref>;

void freeItems(GList *items)
{
    g_list_free_full(items, g_object_unref);
}

Attributes attributesOf(const QByteArray *key)
{
    Attributes attributes(g_hash_table_new(g_str_hash, g_str_equal));
    if (key)
        g_hash_table_insert(attributes.get(), gpointer(kKeyAttribute), gpointer(key->constData()));
    return attributes;
}

// Awaits one GLib asynchronous call: `start` begins it with the callback and its data, and the
// result arrives when GLib calls back.
class AsyncCall
{
public:
    using Start = std::function<void(GAsyncReadyCallback, gpointer)>;
    explicit AsyncCall(Start start) : m_start(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_waiting = waiting;
        m_start(&AsyncCall::done, this);
    }
    Result await_resume() noexcept { return std::move(m_result); }

private:
    static void done(GObject *, GAsyncResult *result, gpointer data)
    {
        auto *call = static_cast<AsyncCall *>(data);
        call->m_result.reset(G_ASYNC_RESULT(g_object_ref(result)));
        call->m_waiting.resume();
    }

    Start m_start;
    std::coroutine_handle<> m_waiting;
    Result m_result;
};

// Throws the GLib error when there is one. Its message names the operation, never a value.
void check(GError *error, const char *what)
{
    if (!error)
        return;
    const std::string message = std::string("secret service: ") + what + ": " + error->message;
    g_error_free(error);
    throw SecureStoreError(message);
}

} // namespace

QCoro::Task<QHash<QString, QString>> SecretServiceStore::readAll()
{
    // No attributes besides the schema's name: every item of ours, with its secret, in one call.
    const Attributes attributes = attributesOf(nullptr);
    const auto flags = SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK
                                         | SECRET_SEARCH_LOAD_SECRETS);
    const Result result = co_await AsyncCall([&](GAsyncReadyCallback done, gpointer data) {
        secret_service_search(nullptr, schema(), attributes.get(), flags, nullptr, done, data);
    });
    GError *error = nullptr;
    const Owned<GList, freeItems> items(
        secret_service_search_finish(nullptr, result.get(), &error));
    check(error, "read");

    QHash<QString, QString> values;
    for (GList *it = items.get(); it; it = it->next) {
        auto *item = SECRET_ITEM(it->data);
        const Attributes found(secret_item_get_attributes(item));
        const auto *key =
            static_cast<const char *>(g_hash_table_lookup(found.get(), kKeyAttribute));
        const Owned<SecretValue, secret_value_unref> secret(secret_item_get_secret(item));
        if (!key || !secret)
            continue;
        gsize length = 0;
        const gchar *bytes = secret_value_get(secret.get(), &length);
        values.insert(QString::fromUtf8(key), QString::fromUtf8(bytes, qsizetype(length)));
    }
    co_return values;
}

QCoro::Task<> SecretServiceStore::write(QString key, QString value)
{
    const QByteArray keyBytes = key.toUtf8();
    const QByteArray label = "Tarvolin: " + keyBytes;
    const QByteArray secret = value.toUtf8();
    const Attributes attributes = attributesOf(&keyBytes);
    const Result result = co_await AsyncCall([&](GAsyncReadyCallback done, gpointer data) {
        secret_password_storev(schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                               label.constData(), secret.constData(), nullptr, done, data);
    });
    GError *error = nullptr;
    const bool stored = secret_password_store_finish(result.get(), &error);
    check(error, "write");
    // A keyring prompt that was dismissed can end the call without storing and without a reason.
    if (!stored)
        throw SecureStoreError("secret service: write: the keyring did not store it");
}

QCoro::Task<> SecretServiceStore::remove(QString key)
{
    const QByteArray keyBytes = key.toUtf8();
    const Attributes attributes = attributesOf(&keyBytes);
    const Result result = co_await AsyncCall([&](GAsyncReadyCallback done, gpointer data) {
        secret_password_clearv(schema(), attributes.get(), nullptr, done, data);
    });
    GError *error = nullptr;
    secret_password_clear_finish(result.get(), &error);   // false with no error: nothing was stored
    check(error, "delete");
}
