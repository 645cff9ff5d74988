// GLib's headers use the word "signals", which Qt's keywords would turn into a macro; the project
// builds without them (QT_NO_KEYWORDS), since the precompiled Qt headers come first anyway.
#include <libsecret/secret.h>

#include "platform/linux/secret_service_store.h"

#include "platform/memory_secure_store.h"
#include "platform/platform_logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QLibrary>

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace tarvolin {

namespace {

// Our items carry their key in one attribute; the schema's name keeps them apart from other
// programs' items.
const char *const kKeyAttribute = "tarvolin";
const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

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

// libsecret and the GLib object and I/O layers under it, loaded with the first call: a desktop
// without a secret service never loads them, and start-up does not bind them.
struct LibSecret
{
    decltype(&secret_service_search) search;
    decltype(&secret_service_search_finish) searchFinish;
    decltype(&secret_item_get_attributes) itemAttributes;
    decltype(&secret_item_get_secret) itemSecret;
    decltype(&secret_value_get) valueGet;
    decltype(&secret_value_unref) valueUnref;
    decltype(&secret_password_storev) store;
    decltype(&secret_password_store_finish) storeFinish;
    decltype(&secret_password_clearv) clear;
    decltype(&secret_password_clear_finish) clearFinish;
    decltype(&g_object_ref) objectRef;
    decltype(&g_object_unref) objectUnref;
};

// False, with the reason in `failure`, when the library or one of its calls is missing.
bool load(LibSecret &lib, QString &failure)
{
    static QLibrary library(QStringLiteral("secret-1"), 0);
    const auto find = [&](auto &call, const char *name) {
        call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(library.resolve(name));
        return call != nullptr;
    };
    const bool found = find(lib.search, "secret_service_search")
        && find(lib.searchFinish, "secret_service_search_finish")
        && find(lib.itemAttributes, "secret_item_get_attributes")
        && find(lib.itemSecret, "secret_item_get_secret")
        && find(lib.valueGet, "secret_value_get")
        && find(lib.valueUnref, "secret_value_unref")
        && find(lib.store, "secret_password_storev")
        && find(lib.storeFinish, "secret_password_store_finish")
        && find(lib.clear, "secret_password_clearv")
        && find(lib.clearFinish, "secret_password_clear_finish")
        && find(lib.objectRef, "g_object_ref") && find(lib.objectUnref, "g_object_unref");
    if (!found)
        failure = library.errorString();
    return found;
}

const LibSecret &libSecret()
{
    static LibSecret lib{};
    static QString failure;
    static const bool loaded = load(lib, failure);
    if (!loaded)
        throw SecureStoreError("secret service: cannot load libsecret: " + failure.toStdString());
    return lib;
}

void unrefObject(gpointer object)
{
    libSecret().objectUnref(object);
}

void unrefValue(SecretValue *value)
{
    libSecret().valueUnref(value);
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
using Result = Owned<GAsyncResult, unrefObject>;

void freeItems(GList *items)
{
    g_list_free_full(items, unrefObject);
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
        call->m_result.reset(static_cast<GAsyncResult *>(libSecret().objectRef(result)));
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
    const LibSecret &lib = libSecret();
    // No attributes besides the schema's name: every item of ours, with its secret, in one call.
    const Attributes attributes = attributesOf(nullptr);
    const auto flags = SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK
                                         | SECRET_SEARCH_LOAD_SECRETS);
    const Result result = co_await AsyncCall([&](GAsyncReadyCallback done, gpointer data) {
        lib.search(nullptr, schema(), attributes.get(), flags, nullptr, done, data);
    });
    GError *error = nullptr;
    const Owned<GList, freeItems> items(
        lib.searchFinish(nullptr, result.get(), &error));
    check(error, "read");

    QHash<QString, QString> values;
    for (GList *it = items.get(); it; it = it->next) {
        auto *item = static_cast<SecretItem *>(it->data);
        const Attributes found(lib.itemAttributes(item));
        const auto *key =
            static_cast<const char *>(g_hash_table_lookup(found.get(), kKeyAttribute));
        const Owned<SecretValue, unrefValue> secret(lib.itemSecret(item));
        if (!key || !secret)
            continue;
        gsize length = 0;
        const gchar *bytes = lib.valueGet(secret.get(), &length);
        values.insert(QString::fromUtf8(key), QString::fromUtf8(bytes, qsizetype(length)));
    }
    co_return values;
}

QCoro::Task<> SecretServiceStore::write(QString key, QString value)
{
    const LibSecret &lib = libSecret();
    const QByteArray keyBytes = key.toUtf8();
    const QByteArray label = "Tarvolin: " + keyBytes;
    const QByteArray secret = value.toUtf8();
    const Attributes attributes = attributesOf(&keyBytes);
    const Result result = co_await AsyncCall([&](GAsyncReadyCallback done, gpointer data) {
        lib.store(schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                  label.constData(), secret.constData(), nullptr, done, data);
    });
    GError *error = nullptr;
    const bool stored = lib.storeFinish(result.get(), &error);
    check(error, "write");
    // A keyring prompt that was dismissed can end the call without storing and without a reason.
    if (!stored)
        throw SecureStoreError("secret service: write: the keyring did not store it");
}

QCoro::Task<> SecretServiceStore::remove(QString key)
{
    const LibSecret &lib = libSecret();
    const QByteArray keyBytes = key.toUtf8();
    const Attributes attributes = attributesOf(&keyBytes);
    const Result result = co_await AsyncCall([&](GAsyncReadyCallback done, gpointer data) {
        lib.clear(schema(), attributes.get(), nullptr, done, data);
    });
    GError *error = nullptr;
    lib.clearFinish(result.get(), &error);   // false with no error: nothing was stored
    check(error, "delete");
}

namespace {

bool secretServiceReachable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *names = bus.interface();
    if (names->isServiceRegistered(kSecretService))
        return true;
    const QDBusReply<QStringList> startable = names->call(QStringLiteral("ListActivatableNames"));
    return startable.isValid() && startable.value().contains(kSecretService);
}

}  // namespace

std::shared_ptr<SecureStore> SecureStore::platform()
{
    if (secretServiceReachable())
        return std::make_shared<SecretServiceStore>();
    qCWarning(lcSecrets) << "no secret service: settings and sign-in last only for this run";
    return std::make_shared<MemorySecureStore>();
}

} // namespace tarvolin
