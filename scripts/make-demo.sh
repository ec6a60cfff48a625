#!/usr/bin/env bash
# make-demo.sh DIR: an embedded station database (DIR/stations.db) and the
# data-link file that names it (DIR/Talvex.UDL), each made only when missing,
# so that starting the demo again keeps what the user applied.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
mkdir -p "$dir"

if [ ! -e "$dir/stations.db" ]; then
  # Built under a temporary name and moved into place, so that an interrupted
  # run never leaves a half-made database that later runs would keep.
  tmp=$(mktemp "$dir/.stations.db.XXXXXX")
  trap 'rm -f "$tmp"' EXIT
  rm -f "$tmp"
  sqlite3 -bail "$tmp" <<'SQL'
CREATE TABLE postos (
  codigo INTEGER PRIMARY KEY,
  descricao TEXT COLLATE NOCASE
);
CREATE TABLE configpostos (
  id INTEGER,
  posto INTEGER,
  seccao TEXT COLLATE NOCASE,
  chave TEXT COLLATE NOCASE,
  valor TEXT COLLATE NOCASE
);
BEGIN;
INSERT INTO postos (codigo, descricao) VALUES
  (1, 'Caixa 1'),
  (2, 'Caixa 2'),
  (3, 'Balcão'),
  (4, 'Esplanada'),
  (5, 'PDA Sala'),
  (6, 'Escritório'),
  (7, 'Armazém');
-- One configuration row per listed station; 4 shows as "PDA". The Armazém
-- has none and so is not listed. The printer rows are other settings.
INSERT INTO configpostos (id, posto, seccao, chave, valor) VALUES
  (0, 1, 'OPCOES', 'LOCAL', '0'),
  (0, 2, 'OPCOES', 'LOCAL', '1'),
  (0, 3, 'OPCOES', 'LOCAL', '1'),
  (0, 4, 'OPCOES', 'LOCAL', '3'),
  (0, 5, 'OPCOES', 'LOCAL', '4'),
  (0, 6, 'OPCOES', 'LOCAL', '2'),
  (0, 1, 'OPCOES', 'IMPRESSORA', 'EPSON TM-T20'),
  (0, 7, 'OPCOES', 'IMPRESSORA', 'EPSON TM-T20');
COMMIT;
SQL
  mv "$tmp" "$dir/stations.db"
  trap - EXIT
  echo "Created $dir/stations.db"
fi

if [ ! -e "$dir/Talvex.UDL" ]; then
  # The data-link file as Windows writes it: UTF-16LE with a byte-order mark, CRLF.
  {
    printf '\xff\xfe'
    printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=SQLite;Data Source=stations.db\r\n' |
      iconv -f UTF-8 -t UTF-16LE
  } >"$dir/Talvex.UDL"
  echo "Created $dir/Talvex.UDL"
fi
