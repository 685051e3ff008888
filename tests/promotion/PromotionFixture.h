/*
 * Plays the promotion web service for tests: it makes catalogue JSON, PNG pictures and zip
 * archives in memory, serves them over HTTP and steps a World until a condition holds. An archive
 * from CatalogueArchive goes into TestServer through Set, Base() gives the address to fetch it
 * from, and the counters tell how often each path was requested. Requests are answered on the
 * server's own threads, so the answers and counters are shared under one mutex.
 */
#pragma once

#include "engine/core/World.h"
#include "engine/net/WebRequests.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <httplib.h>
#include <map>
#include <mutex>
#include <png.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <zip.h>

// A loopback web server on an ephemeral port that answers fixed paths; counts what it was asked.
class TestServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        int stallMs = 0; // waits this long before answering
    };

    // Binds before the thread starts, so the port number is fixed first, and returns only once the
    // listener runs, so Base() can be used at once.
    TestServer() {
        server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            // The answer is copied under the lock and the lock dropped before the stall, so a slow
            // path blocks neither Set and Asked nor requests for other paths.
            Answer answer;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++asked[request.path];
                auto it = answers.find(request.path);
                answer = it == answers.end() ? Answer{404, "missing", 0} : it->second;
            }
            // Waits in slices of 10 ms so that shutdown can cut a stall short; a stall of 25 ms
            // takes three slices.
            for (int waited = 0; waited < answer.stallMs && !stopping; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            response.status = answer.status;
            response.set_content(answer.body, "application/octet-stream");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        // Set before the join, which waits for handlers still at work and would otherwise sit
        // through a long stall.
        stopping = true;
        server.stop();
        thread.join();
    }

    // Ends in a slash, while the paths given to Set and Asked begin with one: Base() + "icon.png"
    // is counted as "/icon.png".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    void Set(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> lock(mutex);
        answers[path] = std::move(answer);
    }
    int Asked(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex);
        // A path that was not requested gets a zero entry here, which leaves AskedTotal unchanged.
        return asked[path];
    }
    int AskedTotal() {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (auto& [path, count] : asked)
            n += count;
        return n;
    }

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::map<std::string, int> asked;
    std::atomic<bool> stopping{false};
    int port = 0;
};

// A uniform RGBA picture as PNG bytes.
inline std::string Png(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 200);
    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size needed; the second call writes the picture and
    // sets size to the bytes used.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// A zip archive of the named entries, as bytes.
inline std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    TempDir dir;
    std::filesystem::path file = dir.path / "archive.zip";
    int code = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, bytes] : entries) {
        // libzip does not copy this buffer and reads it in zip_close, so the entries must stay
        // alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    zip_close(zip);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A catalogue JSON of apps named prefix + number, each with its own three pictures.
inline std::string CatalogueJson(const std::vector<std::string>& names,
                                 const std::string& platform = "Android",
                                 const std::string& bundlePrefix = "com.example.app") {
    std::string apps;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            apps += ",";
        // Names go in unescaped, so they must hold no quote or backslash. Bundles are numbered
        // from zero: two names give com.example.app0 and com.example.app1.
        apps +=
            R"({"appName":")" + names[i] + R"(","appBundle":")" + bundlePrefix + std::to_string(i) +
            R"(","appIcon":"icon.png","appInterstitialPortrait":"portrait.png","appInterstitialLandscape":"landscape.png"})";
    }
    return R"({"promotionActive":"On","Platform":")" + platform +
           R"(","AccountGP":"PlayfulPixels","AppCategoryGP":"Kids","promotionGP":[)" + apps + "]}";
}

// The archive the server hands out: a catalogue and its pictures.
inline std::string CatalogueArchive(const std::vector<std::string>& names) {
    // The picture names must match those CatalogueJson writes into every app.
    return Zip({{"CrosspromotionData.json", CatalogueJson(names)},
                {"icon.png", Png(8, 8)},
                {"portrait.png", Png(9, 16)},
                {"landscape.png", Png(16, 9)}});
}

// Steps the world until done() holds, keeping pace with the network; at most limitMs of wall time.
inline bool RunUntil(World& world, const std::function<bool()>& done, int limitMs = 5000) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        // Checked between steps only, so the last step and wait can run a little past the limit.
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
            return false;
        world.Step(1.0f / 60);
        world.Web().WaitForActivity(5);
    }
    return true;
}
