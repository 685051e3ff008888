// A small static web server for a promotion server folder, so the whole online path of the
// game can run on one machine. Serves only below the folder, on the loopback address unless
// told otherwise.
#include <charconv>
#include <filesystem>
#include <httplib.h>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string folder;
    std::string host = "127.0.0.1";
    int port = 8765;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if ((arg == "--port" || arg == "--host") && i + 1 < argc) {
            std::string_view value = argv[++i];
            if (arg == "--host") {
                host = std::string(value);
                continue;
            }
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
                std::cerr << "promotion-server: bad port\n";
                return 2;
            }
        } else if (folder.empty() && !arg.starts_with("--")) {
            folder = std::string(arg);
        } else {
            std::cerr << "usage: promotion-server FOLDER [--port N] [--host ADDRESS]\n";
            return 2;
        }
    }
    if (folder.empty() || !std::filesystem::is_directory(folder)) {
        std::cerr << "usage: promotion-server FOLDER [--port N] [--host ADDRESS]\n";
        return 2;
    }
    httplib::Server server;
    if (!server.set_mount_point("/", folder)) {
        std::cerr << "promotion-server: cannot serve " << folder << "\n";
        return 1;
    }
    // The game's connectivity probe asks for the root.
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("balloonpop promotion server\n", "text/plain");
    });
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::cout << request.method << " " << request.path << " " << response.status << std::endl;
    });
    std::cout << "promotion-server: serving " << folder << " on http://" << host << ":" << port << "/"
              << std::endl;
    if (!server.listen(host, port)) {
        std::cerr << "promotion-server: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    return 0;
}
