// The real ddz-engine over pipes: answers in order, one line each, flushed as it goes; a bad
// line in the middle gets an error and the session goes on; the end of input exits 0.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A running ddz-engine with pipes on its standard input, output and error.
class Engine {
public:
    explicit Engine(std::vector<std::string> args = {}) {
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2], err[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char*> argv{const_cast<char*>(DDZ_ENGINE_PATH)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&m_pid, DDZ_ENGINE_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
    }
    ~Engine() {
        closeInput();
        if (m_pid > 0) wait();
        close(m_out);
        close(m_err);
    }

    void send(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(m_in, text.data() + done, text.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<std::size_t>(n);
        }
    }
    void closeInput() {
        if (m_in >= 0) close(m_in);
        m_in = -1;
    }
    // One line of standard output; empty if none comes within the timeout.
    std::string readLine(int timeoutMs = 10000) {
        while (m_buffer.find('\n') == std::string::npos) {
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return {};
            char chunk[4096];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0) return {};
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
        const std::size_t end = m_buffer.find('\n');
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 1);
        return line;
    }
    static std::string drain(int fd) {
        std::string all;
        char chunk[4096];
        for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<std::size_t>(n));
        return all;
    }
    // Everything left on standard output after the input is closed.
    std::string rest() {
        closeInput();
        return readAll();
    }
    // Everything on standard output until the engine closes it.
    std::string readAll() { return m_buffer + drain(m_out); }
    std::string errors() { return drain(m_err); }
    int wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_buffer;
};

TEST(ConsolePipe, AnswersEveryLineInOrderAndExitsZero) {
    Engine engine;
    engine.send("{\"op\":\"classify\",\"cards\":[53,52]}\n"
                "\n"
                "{\"op\":\"hint\",\"hand\":[32,25,24,8],\"last\":{\"seat\":1,\"cards\":[28]},\"id\":7}\n"
                "{\"op\":\"classify\",\"cards\":[60]}\n"
                "@ not json\n"
                "   \n"
                "\f\v\n"
                "{\"op\":\"value\",\"code\":53,\"id\":\"last\"}");  // no line end at the very end
    EXPECT_EQ(engine.rest(),
              "{\"type\":11,\"value\":0}\n"
              "{\"id\":7,\"play\":[32]}\n"
              "{\"error\":\"card code 60 is outside 0..53\"}\n"
              "{\"error\":\"not valid JSON: not one well-formed JSON value (a bracket, brace, comma, colon or name is "
              "missing, or something follows the value)\"}\n"
              "{\"error\":\"not valid JSON: a vertical tab or a form feed is not white space in JSON\"}\n"
              "{\"id\":\"last\",\"value\":17}\n");
    EXPECT_EQ(engine.errors(), "");
    EXPECT_EQ(engine.wait(), 0);
}

TEST(ConsolePipe, EachAnswerArrivesBeforeTheNextRequest) {
    // A peer that waits for every answer before it writes again gets each one at once.
    Engine engine;
    engine.send("{\"op\":\"value\",\"code\":0,\"id\":1}\n");
    EXPECT_EQ(engine.readLine(), "{\"id\":1,\"value\":3}");
    engine.send("{\"op\":\"nope\",\"id\":2}\n");
    EXPECT_EQ(engine.readLine(), "{\"id\":2,\"error\":\"unknown op \\\"nope\\\"\"}");
    engine.send("{\"op\":\"sort\",");  // half a line: no answer yet
    engine.send("\"cards\":[1,50],\"id\":3}\n");
    EXPECT_EQ(engine.readLine(), "{\"id\":3,\"cards\":[50,1]}");
    EXPECT_EQ(engine.rest(), "");
    EXPECT_EQ(engine.wait(), 0);
}

TEST(ConsolePipe, ManyRequestsInOneStream) {
    Engine engine;
    std::string input;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        input += "{\"op\":\"value\",\"code\":" + std::to_string(i % 54) + ",\"id\":" + std::to_string(i) + "}\n";
        const int v = i % 54 == 53 ? 17 : i % 54 == 52 ? 16 : i % 54 / 4 + 3;
        expected += "{\"id\":" + std::to_string(i) + ",\"value\":" + std::to_string(v) + "}\n";
    }
    // Written from a second thread, so that neither pipe fills up while the other waits.
    std::thread writer([&] {
        engine.send(input);
        engine.closeInput();
    });
    const std::string output = engine.readAll();
    writer.join();
    EXPECT_EQ(output, expected);
    EXPECT_EQ(engine.wait(), 0);
}

TEST(ConsolePipe, HelpVersionAndUsageErrors) {
    {
        Engine engine({"--help"});
        EXPECT_NE(engine.rest().find("ddz-engine"), std::string::npos);
        EXPECT_EQ(engine.wait(), 0);
    }
    {
        Engine engine({"--version"});
        EXPECT_EQ(engine.rest().rfind("ddz-engine ", 0), 0u);
        EXPECT_EQ(engine.wait(), 0);
    }
    for (const char* bad : {"--no-such-option", "--version=3", "--help=1"}) {
        Engine engine({bad});
        EXPECT_EQ(engine.rest(), "");
        EXPECT_NE(engine.errors().find(std::string(bad).substr(0, std::string(bad).find('='))), std::string::npos);
        EXPECT_EQ(engine.wait(), 2) << bad;
    }
}

TEST(ConsolePipe, StreamsThatCannotBeUsedAreErrors) {
    // Through the shell, which can close a stream or point it at a full device.
    const std::string engine = DDZ_ENGINE_PATH;
    const auto status = [](const std::string& command) {
        const int s = std::system((command + " 2>/dev/null").c_str());
        return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    };
    EXPECT_EQ(status(engine + " --help > /dev/full"), 1);
    EXPECT_EQ(status(engine + " --version >&-"), 1);
    EXPECT_EQ(status("echo '{\"op\":\"value\",\"code\":1}' | " + engine + " > /dev/full"), 1);
    EXPECT_EQ(status("echo '{\"op\":\"value\",\"code\":1}' | " + engine + " >&-"), 1);
    EXPECT_EQ(status(engine + " <&- > /dev/null"), 1);
    EXPECT_EQ(status(engine + " < /dev/null"), 0);
}

}  // namespace
