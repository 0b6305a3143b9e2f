#!/usr/bin/env python3
"""Runs one server-channel scenario against a fresh reference game server.

Starts vantaro-gameserver on a free loopback port with development settings (its app
secret, sign-in issuer key and store receipt key written to a temporary folder, never
kept; the products and gift codes of gameserver/ beside this script), runs
`vantaro scenario FILE --json` pointed at it, stops the server and reads what it holds
for each account: {"cloudSaves", "orders", "redeemed"}, each by account. The scenario's
"expect" is checked by the game's runner; its "expectServer" is checked here against
what the server holds, member by member like "expect". Exit code 0 when both hold, 1
otherwise.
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
SETTINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gameserver")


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


def start_server(server, folder, keys, timeout):
    process = subprocess.Popen(
        [server, "--port", "0", "--data", os.path.join(folder, "server"), "--app-id", APP_ID,
         "--app-secret-file", keys["secret"], "--id-token-key-file", keys["issuer"],
         "--id-token-audience", WEB_CLIENT_ID, "--store-key-file", keys["store"],
         "--products", os.path.join(SETTINGS, "products.json"),
         "--gift-codes", os.path.join(SETTINGS, "gift-codes.json")],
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


def server_holdings(folder):
    """What the server holds per account (by the sign-in's subject): its cloud record, its
    orders (product and status, oldest first) and the gift codes it redeemed."""
    database = sqlite3.connect(os.path.join(folder, "server", "gameserver.sqlite3"))
    try:
        records = database.execute(
            "SELECT u.google_subject, c.value FROM cloud_records c JOIN users u ON u.user_id = c.user_id "
            "WHERE c.record_key = ?", (CLOUD_RECORD_KEY,)).fetchall()
        orders = database.execute(
            "SELECT u.google_subject, o.product_id, o.status FROM orders o JOIN users u ON u.user_id = o.user_id "
            "ORDER BY o.created_at, o.rowid").fetchall()
        redemptions = database.execute(
            "SELECT u.google_subject, r.code FROM redemptions r JOIN users u ON u.user_id = r.user_id "
            "ORDER BY r.redeemed_at, r.rowid").fetchall()
    finally:
        database.close()
    held = {"cloudSaves": {subject: json.loads(value) for subject, value in records}, "orders": {}, "redeemed": {}}
    for subject, product, status in orders:
        held["orders"].setdefault(subject, []).append({"product": product, "status": status})
    for subject, code in redemptions:
        held["redeemed"].setdefault(subject, []).append(code)
    return held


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
        keys = {name: write_secret(folder, name) for name in ("secret", "issuer", "store")}
        server, port = start_server(args.gameserver, folder, keys, 20.0)
        try:
            env = dict(os.environ,
                       VANTARO_GAME_SERVER_URL=f"http://127.0.0.1:{port}",
                       VANTARO_GAME_SERVER_APP_SECRET_FILE=keys["secret"],
                       VANTARO_DEV_SIGNIN_ISSUER_KEY_FILE=keys["issuer"],
                       VANTARO_DEV_STORE_KEY_FILE=keys["store"])
            game = subprocess.run([args.vantaro, "scenario", args.scenario, "--json"], env=env,
                                  capture_output=True, text=True, timeout=args.timeout)
        finally:
            stop_server(server)
        held = server_holdings(folder)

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
