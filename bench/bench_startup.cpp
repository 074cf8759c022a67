#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// What one start of a program on the display came to.
struct StartUp {
    double secondsToMap = 0;
    double residentMiB = 0;
    int width = 0;
    int height = 0;
};

// The X display, watched for the windows that programs map on it.
class Display {
public:
    Display() : m_connection(xcb_connect(nullptr, nullptr)) {
        if (!ok())
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        const char pidName[] = "_NET_WM_PID";
        auto* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof pidName - 1, pidName), nullptr);
        m_pidAtom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool ok() const { return xcb_connection_has_error(m_connection) == 0; }

    // The first top-level window that the process maps, waited for until the deadline.
    std::optional<xcb_window_t> waitForMap(pid_t pid, Clock::time_point deadline) {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                free(event);
                if (mapped && pidOf(window) == pid)
                    return window;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || !ok())
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, int(left.count()));
        }
    }

    std::pair<int, int> sizeOf(xcb_window_t window) {
        auto* reply = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const std::pair<int, int> size = reply ? std::pair<int, int>{reply->width, reply->height} : std::pair{0, 0};
        free(reply);
        return size;
    }

private:
    pid_t pidOf(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
        free(reply);
        return pid;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

// User and system CPU ticks the process has used so far.
qint64 cpuTicks(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which may hold blanks, start with the state.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

double residentMiB(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// Waits until the process has used no CPU for a quarter of a second: idle, as a window
// that waits for its user is.
void waitUntilIdle(pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    qint64 before = cpuTicks(pid);
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const qint64 now = cpuTicks(pid);
        if (now == before)
            return;
        before = now;
    }
}

// Starts the program with the environment given on top of this one's, times it to the
// map of its window, takes its memory once idle, and ends it.
std::optional<StartUp> startUp(Display& display, const QList<QByteArray>& args, const QList<QByteArray>& env) {
    QList<char*> argv;
    for (const QByteArray& arg : args)
        argv << const_cast<char*>(arg.constData());
    argv << nullptr;
    QList<char*> envp;
    for (char** variable = environ; *variable; ++variable) {
        const QByteArray variableText(*variable);
        const QByteArray name = variableText.left(variableText.indexOf('=') + 1);
        if (std::none_of(env.begin(), env.end(), [&](const QByteArray& set) { return set.startsWith(name); }))
            envp << *variable;
    }
    for (const QByteArray& variable : env)
        envp << const_cast<char*>(variable.constData());
    envp << nullptr;

    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return std::nullopt;
    const std::optional<xcb_window_t> window = display.waitForMap(pid, start + std::chrono::seconds(20));
    std::optional<StartUp> result;
    if (window) {
        result = StartUp{std::chrono::duration<double>(Clock::now() - start).count()};
        std::tie(result->width, result->height) = display.sizeOf(*window);
        waitUntilIdle(pid);
        result->residentMiB = residentMiB(pid);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return result;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// The tool against two baselines of the same size on the same X display, each program
// started as a whole process, in turns: the time from starting the process to the map of
// its window, and its resident memory once idle after that. The blank window
// (bench/MinimalWindow.cpp) draws no text, so it measures Qt's floor; a window that shows
// Japanese must also start the font stack (font configuration, the Japanese font's file,
// shaping), which the text window (bench/TextWindow.cpp, one label in the font the tool
// picks) pays as the tool does, so against it the ratios show the tool's own start-up.
// vs_minimal_* and vs_text_* are the tool's medians over each baseline's (goals: at most
// 1.2 for the map and 1.15 for memory). Needs a display: run under xvfb-run, for example.
void BM_StartUpVsMinimalWindow(benchmark::State& state) {
    Display display;
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !display.ok()) {
        state.SkipWithError("needs an X display (DISPLAY); run under xvfb-run");
        return;
    }
    // A private copy of the tool, so the settings file it keeps beside itself and the
    // per-user files it writes stay in a temporary folder.
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("app"));
    QDir(dir.path()).mkpath(QStringLiteral("home/.config"));
    const QString tool = dir.filePath(QStringLiteral("app/qrvl"));
    if (!QFile::copy(QStringLiteral(QRVL_BINARY), tool)) {
        state.SkipWithError("cannot copy the tool");
        return;
    }
    // The update notifier installed, so the tool registers with it: the untimed first
    // start writes the registration, the timed ones find it as it should be.
    QDir(dir.path()).mkpath(QStringLiteral("home/.config/winreg"));
    QFile hive(dir.filePath(QStringLiteral("home/.config/winreg/HKEY_CURRENT_USER.reg")));
    if (!hive.open(QIODevice::WriteOnly) ||
        hive.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Vanecall]\n\n") < 0) {
        state.SkipWithError("cannot write the per-user registry file");
        return;
    }
    hive.close();
    const QList<QByteArray> env{"QT_QPA_PLATFORM=xcb",
                                "HOME=" + QFile::encodeName(dir.filePath(QStringLiteral("home"))),
                                "XDG_CONFIG_HOME=" + QFile::encodeName(dir.filePath(QStringLiteral("home/.config")))};
    const QList<QByteArray> toolArgs{QFile::encodeName(tool)};

    // Untimed first starts fill the page cache for both and give the window's size.
    const std::optional<StartUp> first = startUp(display, toolArgs, env);
    if (!first) {
        state.SkipWithError("the tool mapped no window");
        return;
    }
    const QList<QByteArray> minimalArgs{QByteArrayLiteral(QRVL_MINIMAL_WINDOW_BINARY), QByteArray::number(first->width),
                                        QByteArray::number(first->height)};
    startUp(display, minimalArgs, env);
    QList<QByteArray> textArgs = minimalArgs;
    textArgs.first() = QByteArrayLiteral(QRVL_TEXT_WINDOW_BINARY);
    startUp(display, textArgs, env);

    QList<double> toolMap, minimalMap, textMap, toolRss, minimalRss, textRss;
    for (auto _ : state) {
        const std::optional<StartUp> mine = startUp(display, toolArgs, env);
        const std::optional<StartUp> minimal = startUp(display, minimalArgs, env);
        const std::optional<StartUp> text = startUp(display, textArgs, env);
        if (!mine || !minimal || !text) {
            state.SkipWithError("a program mapped no window");
            return;
        }
        state.SetIterationTime(mine->secondsToMap);
        toolMap << mine->secondsToMap;
        minimalMap << minimal->secondsToMap;
        textMap << text->secondsToMap;
        toolRss << mine->residentMiB;
        minimalRss << minimal->residentMiB;
        textRss << text->residentMiB;
    }
    state.counters["map_ms"] = median(toolMap) * 1000;
    state.counters["minimal_map_ms"] = median(minimalMap) * 1000;
    state.counters["vs_minimal_map"] = median(toolMap) / median(minimalMap);
    state.counters["rss_mib"] = median(toolRss);
    state.counters["minimal_rss_mib"] = median(minimalRss);
    state.counters["vs_minimal_rss"] = median(toolRss) / median(minimalRss);
    state.counters["text_map_ms"] = median(textMap) * 1000;
    state.counters["vs_text_map"] = median(toolMap) / median(textMap);
    state.counters["text_rss_mib"] = median(textRss);
    state.counters["vs_text_rss"] = median(toolRss) / median(textRss);
}
BENCHMARK(BM_StartUpVsMinimalWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace
