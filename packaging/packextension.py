#!/usr/bin/env python3
"""Packs the browser extension for both browser families.

    packextension.py SOURCE_DIR OUTPUT_DIR KEY_PEM [ICON_ROOT APP_ID]

Writes into OUTPUT_DIR: vantorel.xpi (Firefox), vantorel.crx (a signed CRX3 package for Chromium-family browsers),
chromium/ (the same extension unpacked, with the public key that fixes its ID) and chromium-extension-id. KEY_PEM is
the RSA key that signs the Chromium package; when the file does not exist it is made (a build's own key).
ICON_ROOT is the icon theme folder the build rendered the program's icon into (hicolor/NxN/apps/APP_ID.png): its
sizes go into both packages as the extension's and the toolbar button's icon.
"""
import base64
import hashlib
import io
import json
import os
import shutil
import struct
import subprocess
import sys
import zipfile

FILES = ["manifest.json", "background.js", "popup.html", "popup.js", "popup.css"]
ICON_SIZES = [16, 32, 48, 128]


def openssl(*args, data=None):
    return subprocess.run(["openssl", *args], input=data, check=True, capture_output=True).stdout


def zipped(files):
    """A zip of name -> bytes with fixed dates, so that the same source packs to the same bytes."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, content in files.items():
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            archive.writestr(info, content, zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def field(number, payload):
    """A length-delimited protocol-buffer field."""
    return varint(number << 3 | 2) + varint(len(payload)) + payload


def crx3(archive, key_pem, public_der, crx_id):
    signed_data = field(1, crx_id)
    signed = b"CRX3 SignedData\x00" + struct.pack("<I", len(signed_data)) + signed_data + archive
    signature = openssl("dgst", "-sha256", "-sign", key_pem, data=signed)
    header = field(2, field(1, public_der) + field(2, signature)) + field(10000, signed_data)
    return b"Cr24" + struct.pack("<II", 3, len(header)) + header + archive


def main():
    source, output, key_pem = sys.argv[1:4]
    os.makedirs(output, exist_ok=True)
    if not os.path.exists(key_pem):
        os.makedirs(os.path.dirname(os.path.abspath(key_pem)), exist_ok=True)
        openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", key_pem)
        os.chmod(key_pem, 0o600)
    public_der = openssl("pkey", "-in", key_pem, "-pubout", "-outform", "DER")
    crx_id = hashlib.sha256(public_der).digest()[:16]
    extension_id = "".join(chr(ord("a") + int(c, 16)) for c in crx_id.hex())

    files = {name: open(os.path.join(source, name), "rb").read() for name in FILES}
    if len(sys.argv) > 5:
        # The program's own icon, rendered by the build; the source's manifest names none, so that the folder
        # loads as it is while developing.
        icon_root, app_id = sys.argv[4:6]
        icons = {str(size): f"icons/{size}.png" for size in ICON_SIZES}
        for size in ICON_SIZES:
            with open(os.path.join(icon_root, f"hicolor/{size}x{size}/apps/{app_id}.png"), "rb") as f:
                files[icons[str(size)]] = f.read()
        manifest = json.loads(files["manifest.json"])
        manifest["icons"] = icons
        manifest["action"]["default_icon"] = {size: icons[size] for size in ("16", "32")}
        files["manifest.json"] = (json.dumps(manifest, indent=2, ensure_ascii=False) + "\n").encode()
    with open(os.path.join(output, "vantorel.xpi"), "wb") as xpi:
        xpi.write(zipped(files))

    # Chromium takes the extension's ID from the public key in its manifest; Firefox has its add-on ID.
    manifest = json.loads(files["manifest.json"])
    manifest["key"] = base64.b64encode(public_der).decode()
    chromium_files = dict(files, **{"manifest.json": (json.dumps(manifest, indent=2) + "\n").encode()})
    unpacked = os.path.join(output, "chromium")
    shutil.rmtree(unpacked, ignore_errors=True)
    os.makedirs(unpacked)
    for name, content in chromium_files.items():
        os.makedirs(os.path.dirname(os.path.join(unpacked, name)), exist_ok=True)
        with open(os.path.join(unpacked, name), "wb") as f:
            f.write(content)
    with open(os.path.join(output, "vantorel.crx"), "wb") as crx:
        crx.write(crx3(zipped(chromium_files), key_pem, public_der, crx_id))
    with open(os.path.join(output, "chromium-extension-id"), "w") as f:
        f.write(extension_id + "\n")


if __name__ == "__main__":
    main()
