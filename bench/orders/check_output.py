#!/usr/bin/env python3
"""Checks a PDF of the orders report against the database it was made from.

usage: check_output.py ORDERS.sqlite REPORT.pdf [CUSTOMER_ID]

Every "Totale cliente" must equal the customer's sum computed by SQL, in
customer order; "Totale generale" the sum of every order and "Ordini:" their
number; with CUSTOMER_ID the report is one customer's document, and only that
customer's orders count; the first and the last page must say "Pagina 1 di M" and "Pagina M di M"
with M the document's page count. Prints one line with the page count, or the
first mismatch on stderr with exit code 1.
"""
import re
import sqlite3
import subprocess
import sys


def italian(v):
    """#,##0.00 with Italian separators."""
    text = f"{abs(v):,.2f}".replace(",", "_").replace(".", ",").replace("_", ".")
    return ("-" if v < 0 and text != "0,00" else "") + text


def page_texts(pdf):
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                          capture_output=True, text=True).stdout
    return text.split("\f")[:-1]  # pdftotext ends every page with a form feed


def fail(why):
    print(why, file=sys.stderr)
    sys.exit(1)


def main():
    db_path, pdf = sys.argv[1], sys.argv[2]
    db = sqlite3.connect(f"file:{db_path}?mode=ro", uri=True)
    orders = "orders WHERE customer_id = :id" if len(sys.argv) > 3 else "orders"
    which = {"id": sys.argv[3] if len(sys.argv) > 3 else None}
    customer_totals = [italian(t) for (t,) in db.execute(
        f"SELECT SUM(qty * price) FROM {orders} GROUP BY customer_id ORDER BY customer_id", which)]
    grand, count = db.execute(f"SELECT SUM(qty * price), COUNT(*) FROM {orders}", which).fetchone()

    pages = page_texts(pdf)
    text = "\n".join(pages)
    shown = re.findall(r"Totale cliente\s+(-?[\d.]+,\d\d)", text)
    if len(shown) != len(customer_totals):
        fail(f"{pdf}: {len(shown)} totali cliente, il database ha {len(customer_totals)} clienti")
    for i, (got, want) in enumerate(zip(shown, customer_totals)):
        if got != want:
            fail(f"{pdf}: cliente {i + 1}: totale {got}, SQL dà {want}")
    got = re.search(r"Totale generale\s+(-?[\d.]+,\d\d)", text)
    if not got or got.group(1) != italian(grand):
        fail(f"{pdf}: totale generale {got and got.group(1)}, SQL dà {italian(grand)}")
    got = re.search(r"Ordini: (\d+)", text)
    if not got or int(got.group(1)) != count:
        fail(f"{pdf}: ordini {got and got.group(1)}, SQL dà {count}")
    m = len(pages)
    for number in (1, m):
        if f"Pagina {number} di {m}" not in pages[number - 1]:
            fail(f"{pdf}: la pagina {number} non dice \"Pagina {number} di {m}\"")
    print(m)


if __name__ == "__main__":
    main()
