/*
 * Runs a real nginx as a child process, so that a test can fetch over loopback, take the server
 * down, bring it back at the same address and read which requests it answered. Start writes the
 * configuration, spawns the server and polls until it accepts a connection or exits. The two
 * processes share the prefix folder: nginx appends a line per request to the access log, and
 * ServedLog and Asked parse that log afresh on each call. The log outlives a restart, so counts
 * run on until ForgetServed empties it.
 */
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// nginx from Debian, as a publisher's static host: its own prefix, configuration and loopback
// port, gzip on, an access log of what it served. An archive answers 500 while the file
// "fail-archive" lies in the prefix.
class Nginx {
public:
    struct Served {
        std::string path;
        int status = 0;
        long bytes = 0; // the body as sent, compressed or not
        std::string acceptEncoding;
        std::string contentEncoding;
    };

    Nginx(std::filesystem::path prefixFolder, std::filesystem::path rootFolder)
        : prefix(std::move(prefixFolder)), root(std::move(rootFolder)) {}
    ~Nginx() { Stop(); }
    // A copy would hold the same process id, and both destructors would signal and wait for it.
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;

    // Starts on the port it had, or on a free one the first time; false with why when it cannot.
    bool Start(std::string& why) {
        const std::string binary = Binary();
        if (binary.empty()) {
            why = "nginx is not installed (scripts/setup installs it)";
            return false;
        }
        // The port is chosen once and kept through Stop, so addresses already handed out stay
        // right after a restart.
        if (port == 0)
            port = FreePort();
        std::filesystem::create_directories(prefix / "temp");
        WriteConfig();
        std::vector<std::string> args = {binary,
                                         "-p",
                                         prefix.string(),
                                         "-c",
                                         (prefix / "nginx.conf").string(),
                                         "-e",
                                         (prefix / "error.log").string()};
        // These pointers lead into the strings of args, so args must not change or go away before
        // the spawn. The null at the end marks where the list stops.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // posix_spawn returns its error number, so any value but 0 means there is no child to wait
        // for.
        if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            why = "cannot run " + binary;
            pid = 0;
            return false;
        }
        // Ready once it accepts a connection; gone if it could not start.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // With WNOHANG this returns 0 while nginx runs and its id once it has exited. That
            // call also reaps it, so pid is cleared and Stop will not signal an id the system may
            // reuse.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                std::ifstream log(prefix / "error.log");
                why = "nginx did not start: " + std::string(std::istreambuf_iterator<char>(log), {});
                return false;
            }
            if (Accepts())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        why = "nginx did not answer on port " + std::to_string(port);
        Stop();
        return false;
    }
    void Stop() {
        // Besides making a second Stop harmless, this keeps kill from getting 0, which would
        // signal the test's whole process group.
        if (pid == 0)
            return;
        kill(pid, SIGTERM);
        // Waiting reaps the child and means the port no longer answers when Stop returns.
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    int Port() const { return port; }
    // What it served since the last ForgetServed.
    std::vector<Served> ServedLog() const {
        std::vector<Served> lines;
        std::ifstream in(prefix / "access.log");
        // A line such as "/a/Version.xml|200|57|gzip|gzip" splits into path, status 200, 57 bytes
        // and the two encodings; nginx writes "-" for a header that was absent. With no log file
        // the loop never runs and the list is empty.
        for (std::string text; std::getline(in, text);) {
            std::istringstream fields(text);
            std::string status;
            std::string bytes;
            Served line;
            std::getline(fields, line.path, '|');
            std::getline(fields, status, '|');
            std::getline(fields, bytes, '|');
            std::getline(fields, line.acceptEncoding, '|');
            std::getline(fields, line.contentEncoding, '|');
            line.status = std::atoi(status.c_str());
            line.bytes = std::atol(bytes.c_str());
            lines.push_back(line);
        }
        return lines;
    }
    void ForgetServed() const { std::ofstream(prefix / "access.log", std::ios::trunc); }
    // Requests for paths ending so.
    int Asked(const std::string& ending) const {
        int n = 0;
        for (const Served& line : ServedLog())
            n += line.path.ends_with(ending);
        return n;
    }

private:
    static std::string Binary() {
        std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // An ordinary user's PATH often lacks the sbin folders where nginx is installed, so they
        // are searched last.
        path += ":/usr/sbin:/sbin";
        std::istringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');)
            if (!folder.empty() && access((folder + "/nginx").c_str(), X_OK) == 0)
                return folder + "/nginx";
        return {};
    }
    static int FreePort() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in address is still 0, which asks the system to pick a free one; getsockname
        // then reads back which it was.
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }
    bool Accepts() const {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return connected;
    }
    void WriteConfig() const {
        const std::string p = prefix.string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Start spawns nginx. Staying in the foreground as a single process makes the spawned
        // child the server itself, the one Stop signals. Only text/xml is added to the gzip types,
        // so an archive, served as octet-stream, goes out uncompressed. The -f test is made at
        // each request, so creating fail-archive takes effect without a restart. Paths are written
        // unquoted and must hold no spaces or semicolons.
        std::ofstream(prefix / "nginx.conf")
            << "daemon off;\nmaster_process off;\npid " << p << "/nginx.pid;\nerror_log " << p
            << "/error.log;\n"
            << "events { worker_connections 64; }\n"
            << "http {\n"
            << "  types { text/xml xml; }\n"
            << "  default_type application/octet-stream;\n"
            << "  log_format served '$uri|$status|$body_bytes_sent|$http_accept_encoding|"
               "$sent_http_content_encoding';\n"
            << "  access_log " << p << "/access.log served;\n"
            << "  gzip on;\n  gzip_types text/xml;\n  gzip_min_length 20;\n"
            << "  client_body_temp_path " << p << "/temp;\n  proxy_temp_path " << p << "/temp;\n"
            << "  fastcgi_temp_path " << p << "/temp;\n  uwsgi_temp_path " << p << "/temp;\n"
            << "  scgi_temp_path " << p << "/temp;\n"
            << "  server {\n"
            << "    listen 127.0.0.1:" << port << ";\n"
            << "    root " << root.string() << ";\n"
            << "    location ~ /crosspromotionsettings$ {\n"
            << "      if (-f " << p << "/fail-archive) { return 500; }\n"
            << "    }\n"
            << "  }\n"
            << "}\n";
    }

    std::filesystem::path prefix;
    std::filesystem::path root;
    int port = 0;
    // 0 while no child runs. Start overwrites it, so a running server must be stopped before Start
    // is called again.
    pid_t pid = 0;
};
