/*
 * Runs a microphone test over two rooms held by one Loopback. start() makes both rooms, gets a
 * pair of tickets from the relay, connects them and hands the object back only once the microphone
 * is on. stop() takes the rooms out of the object and passes each to close(), which leaves a room
 * that is still connected and then disposes it.
 */
#include "voice/loopback.h"

#include <utility>

namespace tarvolin {

namespace {

QCoro::Task<std::unique_ptr<MediaRoom>> makeRoom(MediaRoomFactory &media)
{
    std::unique_ptr<MediaRoom> room = co_await media.makeRoom();
    if (!room)
        throw MediaError("no media room");
    co_return room;
}

QCoro::Task<> close(std::unique_ptr<MediaRoom> room)
{
    if (!room)
        co_return;
    // leave() may throw, so both ways out dispose the room, and the error still reaches the
    // caller.
    try {
        if (room->state() != RoomState::Disconnected)
            co_await room->leave();
    } catch (...) {
        room->dispose();
        throw;
    }
    room->dispose();
}

} // namespace

Loopback::Loopback(std::unique_ptr<MediaRoom> sending, std::unique_ptr<MediaRoom> receiving)
    : m_sending(std::move(sending)), m_receiving(std::move(receiving))
{}

Loopback::~Loopback() = default;

QCoro::Task<std::unique_ptr<Loopback>> Loopback::start(MediaRoomFactory &media,
                                                       LoopbackRelay &relay,
                                                       CaptureOptions options)
{
    std::unique_ptr<MediaRoom> sending = co_await makeRoom(media);
    std::unique_ptr<MediaRoom> receiving;
    try {
        receiving = co_await makeRoom(media);
    } catch (...) {
        // No Loopback owns the first room yet, so stop() could not reach it.
        sending->dispose();
        throw;
    }
    std::unique_ptr<Loopback> loopback(new Loopback(std::move(sending), std::move(receiving)));
    // C++ does not allow co_await in a catch handler, so the exception is kept and the rooms are
    // stopped after the block.
    std::exception_ptr failure;
    try {
        const LoopbackTickets tickets = co_await relay.open();
        co_await loopback->connect(tickets, options);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            co_await loopback->stop();
        } catch (...) {   // the rooms are disposed; the first failure is the one to tell
        }
        std::rethrow_exception(failure);
    }
    co_return loopback;
}

QCoro::Task<> Loopback::connect(LoopbackTickets tickets, CaptureOptions options)
{
    // The receiver first, so that it takes the sender's track from the start.
    co_await m_receiving->connectTo(tickets.url, tickets.receiving);
    co_await m_sending->connectTo(tickets.url, tickets.sending);
    co_await m_sending->setMicrophoneEnabled(true, options);
}

QCoro::Task<> Loopback::stop()
{
    // Both members end up null, so a second stop() hands close() null rooms and it returns at
    // once.
    std::unique_ptr<MediaRoom> receiving = std::move(m_receiving);
    try {
        co_await close(std::move(m_sending));
    } catch (...) {
        if (receiving)
            receiving->dispose();
        throw;
    }
    co_await close(std::move(receiving));
}

} // namespace tarvolin
