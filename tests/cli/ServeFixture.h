#pragma once

#include "ChildProcess.h"
#include "CliTestSupport.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// krv68ctl serve as a child process polling simulated meters 1-3 on a pseudo-terminal (live
// model off: each meter's Va stays as set), with an HTTP client for it.
class ServeFixture : public ::testing::Test
{
protected:
    static constexpr double kVa[] = {230.15, 221.50, 219.90}; // meters 1, 2, 3

    void SetUp() override;
    void TearDown() override;

    // Starts serve over `addresses` with `extra` options, listening on `host`, and waits until
    // meters 1-3 answer.
    bool StartServe(const std::string& addresses = "1-3",
                    const std::vector<std::string>& extra = {},
                    const std::string& host = "127.0.0.1");
    void StopServe();
    httplib::Result Get(const std::string& path);
    nlohmann::json GetJson(const std::string& path);
    int Port() const { return m_port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

    MeterSimulator m_sim;
    TempDir m_dir;
    std::unique_ptr<Child> m_serve;
    int m_port = 0;
    std::string m_lastMeters; // the last /api/meters while starting, for failure messages
};

// A program of this machine (prometheus, promtool, chromium) run to its end; its exit code,
// with what it wrote to standard output and error in *out.
int RunProgram(const std::string& program, const std::vector<std::string>& args, const TempDir& dir,
               std::string* out = nullptr);
