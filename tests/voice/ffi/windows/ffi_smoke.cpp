// The Windows build of the media client's loader against the pinned Windows library: loads it,
// initialises it, asks it to connect to a closed loopback port and expects the failed-connect
// answer, then disposes it. No Qt and no protobuf library here: the few bytes are written and
// read by hand. Exit code 0 when all went as expected.
#include "voice/ffi/ffi_loader.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

using namespace tarvolin;

namespace {

// onEvent stores the answer under this lock and main reads it under the same lock, so the callback
// may run on another thread.
std::mutex g_mutex;
std::string g_connectAnswer;
// Raised under the lock after the string is stored, and polled by main without the lock. Once main
// sees true and then takes the lock, it finds the whole answer.
std::atomic<bool> g_answered{false};

// Writes seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02. The loop tests at its end, so zero still gets its one byte.
void varint(std::string &out, std::uint64_t value)
{
    do {
        std::uint8_t byte = value & 0x7f;
        value >>= 7;
        out.push_back(char(value ? byte | 0x80 : byte));
    } while (value);
}

void field(std::string &out, int number, const std::string &bytes)
{
    // The key holds the field number above three bits of wire type, and type 2 means a length and
    // then the bytes. Field 3 gives 3 << 3 | 2 = 0x1A.
    varint(out, std::uint64_t(number) << 3 | 2);
    varint(out, bytes.size());
    out += bytes;
}

// The length-delimited field `number` of a message, or nothing.
bool take(const std::string &message, int number, std::string &out)
{
    std::size_t at = 0;
    // Reads one varint and moves `at` past it. It is false when the message ends first, which is
    // also how the search below ends on a message without the field.
    const auto read = [&](std::uint64_t &value) {
        value = 0;
        for (int shift = 0; at < message.size(); shift += 7) {
            const auto byte = std::uint8_t(message[at++]);
            value |= std::uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return true;
        }
        return false;
    };
    std::uint64_t key = 0;
    while (read(key)) {
        std::uint64_t value = 0;
        if ((key & 7) == 0) {
            read(value);
        } else if ((key & 7) == 2) {
            // For this wire type the value is the length of the bytes that follow, to be copied
            // out or stepped over.
            read(value);
            if (int(key >> 3) == number) {
                out = message.substr(at, value);
                return true;
            }
            at += value;
        } else {
            return false;
        }
    }
    return false;
}

void onEvent(const std::uint8_t *data, std::size_t size)
{
    std::string connect;
    // The bytes are copied into a string before they are searched. Events without field 5 are
    // passed over and main goes on waiting.
    if (!take(std::string(reinterpret_cast<const char *>(data), size), 5, connect))
        return;
    std::lock_guard lock(g_mutex);
    g_connectAnswer = connect;
    g_answered = true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ffi_smoke LIBRARY CLOSED_PORT\n");
        return 2;
    }
    std::string error;
    const auto entries = loadFfiEntryPoints(argv[1], {}, error);
    if (!entries) {
        std::fprintf(stderr, "load failed: %s\n", error.c_str());
        return 1;
    }
    entries->initialize(&onEvent, false, "cpp", "smoke");
    std::string options;
    varint(options, 6 << 3);   // join_retries = 0
    varint(options, 0);
    std::string connect;
    field(connect, 1, std::string("ws://127.0.0.1:") + argv[2]);
    field(connect, 2, "x");
    field(connect, 3, options);
    varint(connect, 4 << 3);   // request_async_id = 1
    varint(connect, 1);
    std::string request;
    field(request, 3, connect);
    const std::uint8_t *answer = nullptr;
    std::size_t answerSize = 0;
    const std::uint64_t buffer =
        entries->request(reinterpret_cast<const std::uint8_t *>(request.data()), request.size(),
                         &answer, &answerSize);
    if (!buffer) {
        std::fprintf(stderr, "the connect request was refused\n");
        return 1;
    }
    // The direct answer is not read: the outcome of the connect comes later through onEvent, so
    // the buffer can go at once.
    entries->dropHandle(buffer);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!g_answered && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string reason;
    bool failed = false;
    {
        std::lock_guard lock(g_mutex);
        // Field 2 of the connect answer carries the reason. An answer without it leaves `failed`
        // false, so a connect that succeeded ends in exit code 1 as a missing answer does.
        failed = g_answered && take(g_connectAnswer, 2, reason);
    }
    entries->dispose();
    if (!failed) {
        std::fprintf(stderr, "no failed-connect answer\n");
        return 1;
    }
    std::printf("failed connect, as expected: %s\n", reason.c_str());
    return 0;
}
