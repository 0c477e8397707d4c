// The voice driver (voice_driver.h) on speech-dispatcher, the Linux desktop's speech
// service, through its C library libspeechd (Debian's libspeechd2), loaded when the
// voice is first turned on: the program starts without the library or the service, and
// where either is missing it says nothing. Speech-dispatcher speaks in the language set
// for the client, with the voice its user chose for that language.
//
// Everything that talks to the service is done on a thread of this file's: connecting
// (which starts the service when it is installed but not running: libspeechd's
// autospawn) and each command, which waits for the service's answer. The window's
// thread only hands texts over. A service that stops answering breaks the connection
// after kAnswerSeconds, and from then on this voice says nothing until it is opened again.
#include "backends/voice_driver.h"

#include <dlfcn.h>
#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr const char* kLibrary = "libspeechd.so.2";  // libspeechd2's name for the loader
constexpr int kAnswerSeconds = 5;                    // the longest wait for one answer
constexpr auto kCloseWait = std::chrono::seconds(1);  // the longest wait for the thread at close

// The library's calls, looked up once; the library stays loaded.
struct Library {
    bool loaded = false;
    decltype(&spd_open2) open = nullptr;
    decltype(&spd_close) close = nullptr;
    decltype(&spd_say) say = nullptr;
    decltype(&spd_cancel) cancel = nullptr;
    decltype(&spd_set_language) language = nullptr;
};

Library Lib;

template <typename F>
bool Find(void* library, const char* name, F* f) {
    *f = reinterpret_cast<F>(dlsym(library, name));
    return *f != nullptr;
}

bool Load() {
    if (Lib.loaded) return true;
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    Library l;
    if (!Find(library, "spd_open2", &l.open) || !Find(library, "spd_close", &l.close) ||
        !Find(library, "spd_say", &l.say) || !Find(library, "spd_cancel", &l.cancel) ||
        !Find(library, "spd_set_language", &l.language)) {
        dlclose(library);
        return false;
    }
    l.loaded = true;
    Lib = l;
    return true;
}

struct Text {
    std::string utf8, language;
    VoiceUrgency urgency;
};

// One opening of the voice: what the window's thread hands to the speaking thread.
// Shared by both, under `lock`; a thread still waiting on the service when the voice
// closes keeps its session to itself, and a new opening gets a new one.
struct Session {
    std::mutex lock;
    std::condition_variable wake;   // a text came, or the end
    std::condition_variable ended;  // the thread is done
    std::deque<Text> waiting;
    bool stop = false;
    bool done = false;
};

std::shared_ptr<Session> Open;

// A socket that waits at most kAnswerSeconds for the service, either way.
void BoundWaits(int socket) {
    timeval most{kAnswerSeconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &most, sizeof most);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &most, sizeof most);
}

// The speaking thread: connects, then says each text as it comes, until told to stop.
// Without a connection it takes the texts and says nothing.
void Speak(std::shared_ptr<Session> s) {
    // A service gone away makes the library's write fail with EPIPE, never the program end
    // by SIGPIPE, whatever the program does with the signal.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    char* error = nullptr;
    SPDConnection* c = Lib.open("rifrazione", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    std::free(error);
    if (c != nullptr) BoundWaits(c->socket);
    std::string language;
    for (;;) {
        Text t;
        {
            std::unique_lock<std::mutex> hold(s->lock);
            s->wake.wait(hold, [&s] { return s->stop || !s->waiting.empty(); });
            if (s->stop) break;
            t = std::move(s->waiting.front());
            s->waiting.pop_front();
        }
        if (c == nullptr) continue;
        if (t.language != language && Lib.language(c, t.language.c_str()) == 0) language = t.language;
        if (t.urgency != kVoiceQueue) Lib.cancel(c);
        if (Lib.say(c, t.urgency == kVoiceAtOnce ? SPD_IMPORTANT : SPD_TEXT, t.utf8.c_str()) < 0) {
            // No answer, or a broken connection: the service is gone.
            Lib.close(c);
            c = nullptr;
        }
    }
    if (c != nullptr) {
        Lib.cancel(c);
        Lib.close(c);
    }
    std::lock_guard<std::mutex> hold(s->lock);
    s->done = true;
    s->ended.notify_all();
}

}  // namespace

bool VoiceDriverOpen() {
    if (Open) return true;
    if (!Load()) return false;
    Open = std::make_shared<Session>();
    std::thread(Speak, Open).detach();
    return true;
}

void VoiceDriverSay(const char* utf8, const char* language, VoiceUrgency urgency) {
    if (!Open) return;
    std::lock_guard<std::mutex> hold(Open->lock);
    // What waits unsaid would be cancelled by this text before it is said: it goes now.
    if (urgency != kVoiceQueue) Open->waiting.clear();
    Open->waiting.push_back({utf8, language, urgency});
    Open->wake.notify_one();
}

void VoiceDriverClose() {
    if (!Open) return;
    {
        std::unique_lock<std::mutex> hold(Open->lock);
        Open->stop = true;
        Open->wake.notify_one();
        // A thread still connecting, or waiting on a silent service, is left to end by
        // itself; the window goes on at once.
        Open->ended.wait_for(hold, kCloseWait, [] { return Open->done; });
    }
    Open.reset();
}
