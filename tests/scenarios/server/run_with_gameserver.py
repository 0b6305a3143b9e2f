#!/usr/bin/env python3
"""Runs one server-channel scenario against a fresh reference game server.

Starts vantaro-gameserver on a free loopback port with development settings (its app
secret and sign-in issuer key written to a temporary folder, never kept), runs
`vantaro scenario FILE --json` pointed at it, stops the server and reads what it holds
for each account. The scenario's "expect" is checked by the game's runner; its
"expectServer" ({"cloudSaves": {account: {member: value}}}) is checked here against the
cloud records in the server's database, compared member by member like "expect".
Exit code 0 when both hold, 1 otherwise.
"""

import argparse
import json
import os
import secrets
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# The packaged configuration's app and web client ids, which the server is given so that
# the game's signatures and the stand-in's tokens verify.
APP_ID = "REPLACE_PER_DEPLOYMENT_APP_ID"
WEB_CLIENT_ID = "REPLACE_PER_DEPLOYMENT_WEB_CLIENT_ID"
CLOUD_RECORD_KEY = "com.vantaro.game.player_data"


def first_difference(expected, found, path=""):
    if isinstance(expected, dict) and isinstance(found, dict):
        for key, value in expected.items():
            at = f"{path}.{key}" if path else key
            if key not in found:
                return f"{at}: expected {json.dumps(value)}, found nothing"
            unmet = first_difference(value, found[key], at)
            if unmet:
                return unmet
        return None
    if expected != found:
        return f"{path}: expected {json.dumps(expected)}, found {json.dumps(found)}"
    return None


def write_secret(folder, name):
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        out.write(secrets.token_hex(32) + "\n")
    return path


def start_server(server, folder, secret, issuer_key, timeout):
    process = subprocess.Popen(
        [server, "--port", "0", "--data", os.path.join(folder, "server"), "--app-id", APP_ID,
         "--app-secret-file", secret, "--id-token-key-file", issuer_key, "--id-token-audience", WEB_CLIENT_ID],
        stdout=subprocess.PIPE, text=True)
    deadline = time.monotonic() + timeout
    line = ""
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if line.startswith("listening on 127.0.0.1:"):
            return process, int(line.strip().rsplit(":", 1)[1])
        if not line and process.poll() is not None:
            break
    process.kill()
    raise RuntimeError(f"the game server did not start (last line {line!r})")


def stop_server(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def server_cloud_saves(folder):
    database = sqlite3.connect(os.path.join(folder, "server", "gameserver.sqlite3"))
    try:
        rows = database.execute(
            "SELECT u.google_subject, c.value FROM cloud_records c JOIN users u ON u.user_id = c.user_id "
            "WHERE c.record_key = ?", (CLOUD_RECORD_KEY,)).fetchall()
    finally:
        database.close()
    return {subject: json.loads(value) for subject, value in rows}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantaro", required=True)
    parser.add_argument("--gameserver", required=True)
    parser.add_argument("--timeout", type=float, default=240.0, help="real seconds the game may run")
    parser.add_argument("scenario")
    args = parser.parse_args()
    with open(args.scenario) as file:
        expect_server = json.load(file).get("expectServer", {})

    with tempfile.TemporaryDirectory(prefix="vantaro-server-scenario-") as folder:
        secret = write_secret(folder, "app-secret")
        issuer_key = write_secret(folder, "issuer-key")
        server, port = start_server(args.gameserver, folder, secret, issuer_key, 20.0)
        try:
            env = dict(os.environ,
                       VANTARO_GAME_SERVER_URL=f"http://127.0.0.1:{port}",
                       VANTARO_GAME_SERVER_APP_SECRET_FILE=secret,
                       VANTARO_DEV_SIGNIN_ISSUER_KEY_FILE=issuer_key)
            game = subprocess.run([args.vantaro, "scenario", args.scenario, "--json"], env=env,
                                  capture_output=True, text=True, timeout=args.timeout)
        finally:
            stop_server(server)
        held = {"cloudSaves": server_cloud_saves(folder)}

    sys.stderr.write(game.stderr)
    try:
        report = json.loads(game.stdout)
    except json.JSONDecodeError:
        print(game.stdout)
        print(f"the game's report does not read (exit code {game.returncode})")
        return 1
    report["server"] = held
    print(json.dumps(report, indent=2))
    if game.returncode != 0:
        return 1
    unmet = first_difference(expect_server, held)
    if unmet:
        print(f"expectation of the server not met: {unmet}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
