// The Linux voice (backends/voice_speechd.cpp) against a speech service of the test's
// own: a Unix socket that answers the Speech Synthesis Interface Protocol as
// speech-dispatcher does, as far as the voice uses it (SET, SPEAK with its text ended by
// a line holding a dot, CANCEL, QUIT), and notes what it was asked. libspeechd finds it
// through SPEECHD_ADDRESS, as it would find any other service.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/voice_driver.h"

namespace {

// The service: one connection at a time; each command it takes noted as a line, the
// text of a SPEAK as "say TEXT".
class Service {
public:
    explicit Service(const std::string& path, int hangUpAfter = -1) : path_(path), hangUpAfter_(hangUpAfter) {
        unlink(path.c_str());
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
        EXPECT_EQ(listen(listener_, 4), 0);
        thread_ = std::thread([this] { Serve(); });
    }

    ~Service() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
        unlink(path_.c_str());
    }

    // What it was asked, once `count` things have come or a few seconds have passed.
    std::vector<std::string> Heard(size_t count) {
        std::unique_lock<std::mutex> hold(lock_);
        came_.wait_for(hold, std::chrono::seconds(5), [&] { return heard_.size() >= count; });
        return heard_;
    }

    // Waits until it has been asked to say `text` (a few seconds at most).
    void WaitToSay(const std::string& text) {
        std::unique_lock<std::mutex> hold(lock_);
        came_.wait_for(hold, std::chrono::seconds(5), [&] {
            for (const std::string& h : heard_)
                if (h == "say " + text) return true;
            return false;
        });
    }

private:
    void Note(const std::string& what) {
        std::lock_guard<std::mutex> hold(lock_);
        heard_.push_back(what);
        came_.notify_all();
    }

    void Serve() {
        for (;;) {
            const int c = accept(listener_, nullptr, nullptr);
            if (c < 0) return;
            Talk(c);
            close(c);
        }
    }

    // One client's commands, each line ended by CR LF.
    void Talk(int c) {
        std::string in;
        bool data = false;
        std::string text;
        int spoken = 0;
        for (;;) {
            const size_t end = in.find("\r\n");
            if (end == std::string::npos) {
                char buffer[512];
                const ssize_t n = read(c, buffer, sizeof buffer);
                if (n <= 0) return;
                in.append(buffer, static_cast<size_t>(n));
                continue;
            }
            const std::string line = in.substr(0, end);
            in.erase(0, end + 2);
            if (data) {
                if (line == ".") {
                    data = false;
                    Note("say " + text);
                    Answer(c, "225-" + std::to_string(++spoken) + "\r\n225 OK MESSAGE QUEUED");
                    if (spoken == hangUpAfter_) return;
                } else {
                    text += (text.empty() ? "" : "\n") + (line.compare(0, 2, "..") == 0 ? line.substr(1) : line);
                }
                continue;
            }
            // Commands and their keywords in any letter case, as the protocol has them.
            std::string command = line;
            for (char& ch : command) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (command.compare(0, 21, "SET SELF CLIENT_NAME ") == 0) {
                Answer(c, "208 OK CLIENT NAME SET");
            } else if (command.compare(0, 9, "SET SELF ") == 0) {
                const size_t value = line.find(' ', 9);
                Note(command.substr(9, value - 9) + line.substr(value));
                Answer(c, "203 OK SET");
            } else if (command == "SPEAK") {
                data = true;
                text.clear();
                Answer(c, "230 OK RECEIVING DATA");
            } else if (command == "CANCEL SELF") {
                Note("cancel");
                Answer(c, "210 OK CANCELED");
            } else if (command == "QUIT") {
                Answer(c, "231 HAPPY HACKING");
                return;
            } else {
                Note("? " + line);
                Answer(c, "300 ERR UNKNOWN COMMAND");
            }
        }
    }

    static void Answer(int c, const std::string& reply) {
        const std::string line = reply + "\r\n";
        EXPECT_EQ(write(c, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    std::string path_;
    int hangUpAfter_;
    int listener_ = -1;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable came_;
    std::vector<std::string> heard_;
};

struct Scratch {
    std::string dir;
    Scratch() {
        char name[] = "/tmp/rifra-voice-XXXXXX";
        dir = mkdtemp(name) ? name : "/tmp";
        // A service that is not there is never started for the test: the spawn fails.
        setenv("SPEECHD_CMD", "/bin/false", 1);
    }
    ~Scratch() { rmdir(dir.c_str()); }
    std::string Socket() const { return dir + "/speechd.sock"; }
};

void Address(const std::string& socket) { setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket).c_str(), 1); }

}  // namespace

// What each run of texts is said as: the language set once, each state in place of
// what is being said (cancel, then text priority), words said at once ahead of it
// (cancel, then important), a state after them queued behind them (no cancel); and the
// voice's close cancels what it was saying.
TEST(SpeechDispatcherVoice, SaysEachTextAsItsUrgencyAsks) {
    struct Said {
        const char* text;
        const char* language;
        VoiceUrgency urgency;
    };
    struct Row {
        const char* name;
        std::vector<Said> said;
        std::vector<std::string> heard;
    } rows[] = {
        {"one state",
         {{"incidenza 30 gradi, rifrazione 42 gradi", "it", kVoiceReplace}},
         {"LANGUAGE it", "cancel", "PRIORITY TEXT", "say incidenza 30 gradi, rifrazione 42 gradi", "cancel"}},
        {"total reflection at once, then the state queued behind it",
         {{"riflessione totale", "it", kVoiceAtOnce}, {"incidenza 49 gradi, riflessione totale", "it", kVoiceQueue}},
         {"LANGUAGE it", "cancel", "PRIORITY IMPORTANT", "say riflessione totale", "PRIORITY TEXT",
          "say incidenza 49 gradi, riflessione totale", "cancel"}},
        {"another language",
         {{"incidence 30 degrees", "en", kVoiceReplace}, {"Einfallswinkel 30 Grad", "de", kVoiceReplace}},
         {"LANGUAGE en", "cancel", "PRIORITY TEXT", "say incidence 30 degrees", "LANGUAGE de", "cancel", "PRIORITY TEXT",
          "say Einfallswinkel 30 Grad", "cancel"}},
        {"a text that begins with a dot", {{".5", "it", kVoiceReplace}},
         {"LANGUAGE it", "cancel", "PRIORITY TEXT", "say .5", "cancel"}},
    };
    Scratch scratch;
    Address(scratch.Socket());
    for (const Row& r : rows) {
        Service service(scratch.Socket());
        ASSERT_TRUE(VoiceDriverOpen()) << r.name << ": libspeechd.so.2 could not be loaded";
        for (const Said& s : r.said) {
            VoiceDriverSay(s.text, s.language, s.urgency);
            // One at a time, each once the one before is with the service, as the window
            // hands them over (a new state takes the place of one not yet sent).
            service.WaitToSay(s.text);
        }
        VoiceDriverClose();
        EXPECT_EQ(service.Heard(r.heard.size()), r.heard) << r.name;
    }
}

// Without a service to be reached the voice opens (the library is there) and says
// nothing, and closes at once; with a service that hangs up, the texts after it go
// nowhere and nothing breaks.
TEST(SpeechDispatcherVoice, SaysNothingWithoutAServiceAndNothingBreaks) {
    Scratch scratch;
    Address(scratch.dir + "/nobody.sock");
    ASSERT_TRUE(VoiceDriverOpen());
    VoiceDriverSay("incidenza 30 gradi", "it", kVoiceReplace);
    VoiceDriverSay("riflessione totale", "it", kVoiceAtOnce);
    VoiceDriverClose();

    Address(scratch.Socket());
    Service service(scratch.Socket(), 1);
    ASSERT_TRUE(VoiceDriverOpen());
    VoiceDriverSay("incidenza 30 gradi", "it", kVoiceReplace);
    service.WaitToSay("incidenza 30 gradi");
    VoiceDriverSay("incidenza 31 gradi", "it", kVoiceReplace);
    VoiceDriverSay("incidenza 32 gradi", "it", kVoiceReplace);
    VoiceDriverClose();
    const std::vector<std::string> heard = service.Heard(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"LANGUAGE it", "cancel", "PRIORITY TEXT", "say incidenza 30 gradi"}));
    // Opened again, it connects again.
    Service again(scratch.Socket() + "2");
    Address(scratch.Socket() + "2");
    ASSERT_TRUE(VoiceDriverOpen());
    VoiceDriverSay("incidenza 33 gradi", "it", kVoiceReplace);
    again.WaitToSay("incidenza 33 gradi");
    VoiceDriverClose();
    EXPECT_EQ(again.Heard(5), (std::vector<std::string>{"LANGUAGE it", "cancel", "PRIORITY TEXT", "say incidenza 33 gradi",
                                                        "cancel"}));
    unlink((scratch.Socket() + "2").c_str());
}
