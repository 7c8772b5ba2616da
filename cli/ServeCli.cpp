/*
 * Adds the `serve` subcommand to the CLI11 app and binds each option and flag to a field of the
 * caller's ServeOptions. CLI11 keeps these references and writes the fields while parsing, so
 * `serve` must outlive the parse. The defaults named in the help texts are not set here.
 */
#include "ServeCli.h"

#include <CLI/CLI.hpp>

CLI::App* AddServeCommand(CLI::App& app, ServeOptions& serve)
{
    CLI::App* cmd = app.add_subcommand(
        "serve", "Poll a bus of meters and serve a live web page, a JSON API and Prometheus "
                 "metrics (read-only)");
    cmd->add_option("--addr", serve.addresses,
                    "Device addresses to poll in turn, e.g. 1-10 (default: the global --addr)");
    cmd->add_option("--listen", serve.listen,
                    "HOST:PORT to serve HTTP on (default 127.0.0.1:8068; another than loopback "
                    "lets anyone on that network read the meters)");
    cmd->add_option("--blocks", serve.blocks, "Blocks to poll each round (default measure,energy)");
    // CLI::Range makes parsing fail for an interval outside 0 to 86400000 ms, that is, more than
    // one day.
    cmd->add_option("--interval", serve.intervalMs,
                    "Milliseconds from one round to the next (default 1000)")
        ->check(CLI::Range(0, 86400000));
    cmd->add_option("--mqtt", serve.mqtt,
                    "Also publish each reading as JSON to the MQTT broker at HOST[:PORT]");
    cmd->add_option("--topic", serve.topic,
                    "Topic pattern for --mqtt (default krv68/{address}/{block})");
    cmd->add_flag("--discovery", serve.discovery,
                  "Announce the meters to Home Assistant (MQTT discovery)");
    cmd->add_flag("--discovery-remove", serve.discoveryRemove,
                  "Remove the meters' Home Assistant discovery configs, then end");
    // The subcommand is returned so the caller can tell after parsing whether `serve` was chosen.
    return cmd;
}
