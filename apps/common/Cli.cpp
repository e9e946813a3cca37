/*
 * Turns command line text into checked values, and the outcome of a command into messages and an
 * exit status. Option values reach the callbacks as strings, and what these throw comes back
 * through parse() as a usage error. Failures are printed by fail(); finish() comes last, because
 * buffered output may fail only when it is flushed. Output files are compared with the profile's
 * store files while being opened, and closeOutput() reports what a file lost but leaves standard
 * output to finish().
 */
#include "apps/common/Cli.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Store.h"

namespace cli {
namespace {

// Whether `--name` is an option of `app` (or of one of its subcommands) that takes no value.
bool takesNoValue(const CLI::App& app, const std::string& name) {
    // An option that expects at most zero items is a plain flag. Names are compared without their
    // leading dashes.
    for (const CLI::Option* option : app.get_options())
        if (option->check_lname(name) && option->get_items_expected_max() == 0) return true;
    // The filter accepts everything on purpose: called without one, get_subcommands() lists only
    // the subcommands already parsed, and none are at this point.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        if (takesNoValue(*sub, name)) return true;
    return false;
}

std::string firstLine(std::string text) {
    if (const auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
    return text;
}

}  // namespace

std::optional<int64_t> parseInteger(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    // Refuses both an empty text and a lone "-".
    if (digits == last) return std::nullopt;
    for (const char* p = digits; p != last; ++p)
        if (*p < '0' || *p > '9') return std::nullopt;
    int64_t value = 0;
    // Reads from the sign, not from the digits, so that the smallest value, -9223372036854775808,
    // still fits. A number that is too large comes back as an error in `ec`.
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) return std::nullopt;
    return value;
}

void guardStandardStreams() {
    // Goes upwards because open() returns the lowest free descriptor: with 0 open and 1 closed it
    // returns 1 itself, and nothing needs moving. The dup2 below covers the case where it lands
    // elsewhere.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The wrong direction on purpose: using the stream fails as it would have.
        const int null = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// m_app is built from m_name after the argument has been moved away, which works because the class
// declares m_name first.
Command::Command(std::string name, std::string description)
    : m_name(std::move(name)), m_app(std::move(description), m_name) {
    guardStandardStreams();
    m_app.set_version_flag("--version", m_name + " " DDZ_VERSION);
}

CLI::Option* Command::integer(CLI::App& where, const std::string& flag, int64_t& out, int64_t lo, int64_t hi,
                              const std::string& help) {
    // The callback keeps a reference to `out`, so that variable must live until parse() has run;
    // if the option is not given, it keeps the value it had. Taking the text as a string bypasses
    // the library's own number conversion, which is looser than parseInteger().
    auto read = [&out, flag, lo, hi](const std::string& text) {
        const std::optional<int64_t> value = parseInteger(text);
        if (!value) throw CLI::ValidationError(flag, "'" + text + "' is not a whole number (digits only, as in 12)");
        if (*value < lo || *value > hi)
            throw CLI::ValidationError(flag, "must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                                                 ", not " + text);
        out = *value;
    };
    return where.add_option_function<std::string>(flag, read, help)->type_name("N");
}

CLI::Option* Command::path(CLI::App& where, const std::string& flag, std::string& out, const std::string& help) {
    auto read = [&out, flag](const std::string& text) {
        if (text.empty()) throw CLI::ValidationError(flag, "needs a name, not an empty string");
        out = text;
    };
    return where.add_option_function<std::string>(flag, read, help)->type_name("PATH");
}

// Looks for a value given to a flag before the library sees the arguments. For "--version=1" the
// '=' is at index 9, so the name looked up is the 7 characters "version".
std::optional<int> Command::parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Whatever follows a bare "--" is an operand, even if it looks like an option.
        if (arg == "--") break;
        const auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos && takesNoValue(m_app, arg.substr(2, eq - 2)))
            return usage(arg.substr(0, eq) + " takes no value");
    }
    // The help and version exceptions derive from ParseError, so their handlers must stand before
    // the general one, or asking for help would be reported as a usage error. Their text goes to
    // standard output, hence finish().
    try {
        m_app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return finish(m_app.exit(e));
    } catch (const CLI::CallForAllHelp& e) {
        return finish(m_app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        return finish(m_app.exit(e));
    } catch (const CLI::ParseError& e) {
        return usage(firstLine(e.what()));
    }
    return std::nullopt;
}

int Command::run(const std::function<int()>& body) const {
    try {
        // The body's status is passed on unchanged, so the body has to call finish() itself for
        // its output to be checked.
        return body();
    } catch (const std::exception& e) {
        return fail(std::string("unexpected error: ") + e.what());
    } catch (...) {
        return fail("unexpected error");
    }
}

int Command::fail(const std::string& message, int status) const {
    std::fprintf(stderr, "%s: %s\n", m_name.c_str(), message.c_str());
    return status;
}

int Command::usage(const std::string& message) const { return fail(message + " (see --help)", kUsage); }

int Command::finish(int status) const {
    // stdio first: flushing the C++ stream flushes it too and would lose the reason.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    std::cout.flush();
    // ferror also catches a write that failed earlier, when the last flush had nothing left to
    // send. The message then gives no reason, as errno was read only for this flush.
    if (flushed && !std::ferror(stdout) && std::cout.good()) return status;
    std::string why = "cannot write to standard output";
    if (!flushed && error) why += std::string(": ") + std::strerror(error);
    fail(why);
    return status == kOk ? kFailed : status;
}

std::vector<std::string> storeFiles(const std::string& folder) {
    return engine::Store::filesOf((std::filesystem::path(folder) / engine::Store::fileName()).string());
}

std::unique_ptr<engine::Store> openProfile(const Command& cmd, const std::string& folder) {
    engine::StoreOpenResult opened = engine::Store::openFolder(folder);
    if (!opened) {
        cmd.fail("cannot open the profile in " + folder + ": " + opened.error);
        return nullptr;
    }
    // Not a failure: the command goes on with the store that was opened, so this is printed
    // directly and not through fail().
    if (!opened.setAside.empty())
        std::fprintf(stderr, "%s: the damaged profile was set aside as %s\n", cmd.name().c_str(),
                     opened.setAside.c_str());
    return std::move(opened.store);
}

std::FILE* openOutput(const Command& cmd, const std::string& what, const std::string& path,
                      const std::vector<std::string>& protect) {
    const auto refuse = [&](const std::string& file) {
        if (path == "-")
            cmd.fail("standard output is the profile's store (" + file + "); send the " + what + " elsewhere");
        else
            cmd.fail("the " + what + " " + path + " would overwrite the profile's store (" + file +
                     "); choose another file");
        return nullptr;
    };
    if (path == "-") {
        // The shell may have redirected standard output to one of the store's files, so the open
        // descriptor is compared, as there is no name to go by.
        const std::string match = engine::protectedFileOf(STDOUT_FILENO, protect);
        if (!match.empty()) return refuse(match);
        return stdout;
    }
    engine::OutputOpen opened = engine::openOutputFile(path, protect);
    // Tested before the general failure so that the message names the store file.
    if (!opened.protectedFile.empty()) return refuse(opened.protectedFile);
    if (!opened) {
        cmd.fail("cannot write the " + what + " " + path + ": " + opened.error);
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose() releases both; on failure it is still
    // ours to close, after the message has used errno.
    std::FILE* file = ::fdopen(opened.fd, "wb");
    if (!file) {
        cmd.fail("cannot write the " + what + " " + path + ": " + std::strerror(errno));
        ::close(opened.fd);
    }
    return file;
}

bool closeOutput(const Command& cmd, const std::string& what, const std::string& path, std::FILE* file) {
    // A null file counts as success, so a caller without an output file can call this
    // unconditionally.
    if (!file) return true;
    // Standard output is checked and reported once, by finish().
    if (file == stdout) return std::fflush(file) == 0 && !std::ferror(file);
    // Cleared so that an error left by an earlier write is not explained with an unrelated old
    // reason.
    errno = 0;
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    int error = errno;
    // fclose() stands first in the condition so that the file is closed even after a failed flush.
    // Its own error is kept only when nothing failed before it.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        cmd.fail("the " + what + " " + path + " could not be written in full" +
                 (error ? std::string(": ") + std::strerror(error) : std::string()));
    return ok;
}

}  // namespace cli
