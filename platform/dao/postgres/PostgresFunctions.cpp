#include "platform/dao/postgres/PostgresFunctions.h"

// Each function keeps the meaning its SQLite twin has (DialectFunctions.cpp,
// EngineFunctions.cpp): the SQL functions are plain enough for the server to
// inline them into a statement; those that loop or raise are plpgsql. A
// function the engine passes Null through is STRICT; those that raise on a
// Null test for it. Overloads give each kind of operand its own arithmetic: a
// whole number stays whole, money stays numeric and exact, a date moves by days.

namespace dao::server {

const char* engineFunctionsScript()
{
    return R"SQL(
-- A value as text where the engine joins it (&) or reads it as text: money
-- without trailing zeros, a date in its canonical form.
CREATE OR REPLACE FUNCTION public.qz_text(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1 $$;
CREATE OR REPLACE FUNCTION public.qz_text(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale($1)::text $$;
CREATE OR REPLACE FUNCTION public.qz_text(double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION public.qz_text(bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION public.qz_text(integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT $1::text $$;
CREATE OR REPLACE FUNCTION public.qz_text(timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $1 = date_trunc('day', $1) THEN to_char($1, 'YYYY-MM-DD') ELSE to_char($1, 'YYYY-MM-DD HH24:MI:SS') END $$;

-- &: Null joins as an empty text; only Null & Null is Null.
CREATE OR REPLACE FUNCTION public.qz_concat(VARIADIC parts text[]) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN cardinality(array_remove(parts, NULL)) = 0 THEN NULL ELSE array_to_string(parts, '') END $$;

-- A condition as a value: True is -1, as Yes/No fields hold it.
CREATE OR REPLACE FUNCTION public.qz_truth(boolean) RETURNS integer LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $1 THEN -1 WHEN NOT $1 THEN 0 END $$;

-- + - * /: a date plus or minus a number of days is a date, a date minus a
-- date a number of days, a text plus a text the two joined.
CREATE OR REPLACE FUNCTION public.qz_days(timestamp, double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT date_trunc('second', $1 + make_interval(secs => round($2 * 86400)::double precision)) $$;
CREATE OR REPLACE FUNCTION public.qz_add(integer, integer) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::bigint + $2 $$;
CREATE OR REPLACE FUNCTION public.qz_add(bigint, bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 + $2 $$;
CREATE OR REPLACE FUNCTION public.qz_add(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 + $2 $$;
CREATE OR REPLACE FUNCTION public.qz_add(double precision, double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 + $2 $$;
CREATE OR REPLACE FUNCTION public.qz_add(timestamp, double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT public.qz_days($1, $2) $$;
CREATE OR REPLACE FUNCTION public.qz_add(double precision, timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT public.qz_days($2, $1) $$;
CREATE OR REPLACE FUNCTION public.qz_add(text, text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 || $2 $$;
CREATE OR REPLACE FUNCTION public.qz_sub(integer, integer) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::bigint - $2 $$;
CREATE OR REPLACE FUNCTION public.qz_sub(bigint, bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 - $2 $$;
CREATE OR REPLACE FUNCTION public.qz_sub(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 - $2 $$;
CREATE OR REPLACE FUNCTION public.qz_sub(double precision, double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 - $2 $$;
CREATE OR REPLACE FUNCTION public.qz_sub(timestamp, double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT public.qz_days($1, -$2) $$;
CREATE OR REPLACE FUNCTION public.qz_sub(timestamp, timestamp) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT extract(epoch FROM ($1 - $2))::double precision / 86400 $$;
CREATE OR REPLACE FUNCTION public.qz_mul(integer, integer) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1::bigint * $2 $$;
CREATE OR REPLACE FUNCTION public.qz_mul(bigint, bigint) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 * $2 $$;
CREATE OR REPLACE FUNCTION public.qz_mul(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 * $2 $$;
CREATE OR REPLACE FUNCTION public.qz_mul(double precision, double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 * $2 $$;
-- / gives a fraction, reckoned exactly where both are exact.
CREATE OR REPLACE FUNCTION public.qz_div(integer, integer) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ($1::numeric / $2)::double precision $$;
CREATE OR REPLACE FUNCTION public.qz_div(numeric, numeric) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ($1 / $2)::double precision $$;
CREATE OR REPLACE FUNCTION public.qz_div(double precision, double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT $1 / $2 $$;
-- \ and Mod round their operands to whole numbers first, halves to even; \
-- truncates toward zero, Mod keeps the dividend's sign.
CREATE OR REPLACE FUNCTION public.qz_idiv(double precision, double precision) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT round($1)::bigint / round($2)::bigint $$;
CREATE OR REPLACE FUNCTION public.qz_mod(double precision, double precision) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT round($1)::bigint % round($2)::bigint $$;
CREATE OR REPLACE FUNCTION public.qz_pow(double precision, double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT power($1, $2) $$;

-- Like with the engine's wildcards (* ? # [set] [!set]) without regard to
-- case; a pattern with none of them is read with % and _ as a file's
-- statements are.
CREATE OR REPLACE FUNCTION public.qz_like_regex(pattern text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  engine boolean := pattern ~ '[*?#[]';
  re text := '';
  i integer := 1;
  n integer := length(pattern);
  c text;
  close integer;
  inside text;
  j integer;
  item text;
BEGIN
  WHILE i <= n LOOP
    c := substr(pattern, i, 1);
    IF NOT engine AND c = '%' OR engine AND c = '*' THEN
      re := re || '.*';
    ELSIF NOT engine AND c = '_' OR engine AND c = '?' THEN
      re := re || '.';
    ELSIF engine AND c = '#' THEN
      re := re || '[0-9]';
    ELSIF engine AND c = '[' THEN
      close := strpos(substr(pattern, i + 1), ']');
      IF close = 0 THEN
        RAISE EXCEPTION 'Invalid pattern string' USING ERRCODE = '2201B';
      END IF;
      inside := substr(pattern, i + 1, close - 1);
      i := i + close;
      IF inside = '!' THEN
        re := re || '.';
      ELSIF inside <> '' THEN
        item := '';
        j := 1;
        IF left(inside, 1) = '!' THEN j := 2; END IF;
        WHILE j <= length(inside) LOOP
          c := substr(inside, j, 1);
          item := item || CASE WHEN c ~ '[]\\^[-]' THEN '\' || c ELSE c END;
          IF j + 2 <= length(inside) AND substr(inside, j + 1, 1) = '-' THEN
            c := substr(inside, j + 2, 1);
            item := item || '-' || CASE WHEN c ~ '[]\\^[-]' THEN '\' || c ELSE c END;
            j := j + 2;
          END IF;
          j := j + 1;
        END LOOP;
        re := re || '[' || CASE WHEN left(inside, 1) = '!' THEN '^' ELSE '' END || item || ']';
      END IF;
    ELSIF c ~ '[[:alnum:][:space:]]' OR ascii(c) > 127 THEN
      re := re || c;
    ELSE
      re := re || '\' || c;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN '^(?:' || re || ')$';
END $$;
CREATE OR REPLACE FUNCTION public.qz_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT lower($1) ~ lower(public.qz_like_regex($2)) $$;

-- Nz: the one-argument form gives an empty text for a text, 0 for a number.
CREATE OR REPLACE FUNCTION public.qz_nz(text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, '') $$;
CREATE OR REPLACE FUNCTION public.qz_nz(numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, 0) $$;
CREATE OR REPLACE FUNCTION public.qz_nz(double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, 0) $$;
CREATE OR REPLACE FUNCTION public.qz_nz(bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, 0) $$;
CREATE OR REPLACE FUNCTION public.qz_nz(integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, 0) $$;
-- Nz with a number for a Null: of a number, a number; of a date or a text,
-- a text (a date's canonical one), as a file's column gives the date.
CREATE OR REPLACE FUNCTION public.qz_nz(integer, integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, $2) $$;
CREATE OR REPLACE FUNCTION public.qz_nz(bigint, bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, $2) $$;
CREATE OR REPLACE FUNCTION public.qz_nz(numeric, numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, $2) $$;
CREATE OR REPLACE FUNCTION public.qz_nz(double precision, double precision) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, $2) $$;
CREATE OR REPLACE FUNCTION public.qz_nz(timestamp, double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(public.qz_text($1), public.qz_text($2)) $$;
CREATE OR REPLACE FUNCTION public.qz_nz(text, double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce($1, public.qz_text($2)) $$;

-- Runtime errors of the engine's functions.
CREATE OR REPLACE FUNCTION public.qz_fail(state text, message text) RETURNS void LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RAISE EXCEPTION '%', message USING ERRCODE = state;
END $$;
CREATE OR REPLACE FUNCTION public.qz_whole(double precision) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  IF abs($1) > 1e15 THEN PERFORM public.qz_fail('22003', 'Overflow'); END IF;
  RETURN round($1)::bigint;
END $$;
-- Halves to even, as the engine rounds.
CREATE OR REPLACE FUNCTION public.qz_round_even(numeric, integer) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT round(CASE WHEN abs(s - trunc(s)) = 0.5 THEN trunc(s) + CASE WHEN mod(trunc(s), 2) = 0 THEN 0 ELSE sign(s) END
                    ELSE round(s) END / power(10::numeric, $2), $2)
  FROM (SELECT $1 * power(10::numeric, $2) AS s) scaled $$;

-- Dates.
CREATE OR REPLACE FUNCTION public.qz_dateadd(text, double precision, timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  n bigint := public.qz_whole($2);
BEGIN
  CASE lower(trim($1))
    WHEN 'yyyy' THEN RETURN $3 + make_interval(months => (n * 12)::integer);
    WHEN 'q' THEN RETURN $3 + make_interval(months => (n * 3)::integer);
    WHEN 'm' THEN RETURN $3 + make_interval(months => n::integer);
    WHEN 'y', 'd', 'w' THEN RETURN $3 + make_interval(days => n::integer);
    WHEN 'ww' THEN RETURN $3 + make_interval(days => (n * 7)::integer);
    WHEN 'h' THEN RETURN $3 + make_interval(hours => n::integer);
    WHEN 'n' THEN RETURN $3 + make_interval(mins => n::integer);
    WHEN 's' THEN RETURN $3 + make_interval(secs => n);
    ELSE PERFORM public.qz_fail('22023', 'Invalid procedure call or argument');
  END CASE;
  RETURN NULL;
END $$;
-- Weekday counted from the first day of the week (1 Sunday ... 7 Saturday; 0 the system's, Sunday).
CREATE OR REPLACE FUNCTION public.qz_weekday(timestamp, double precision DEFAULT 1) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  first integer := coalesce(round($2), 1)::integer;
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  IF first < 0 OR first > 7 THEN PERFORM public.qz_fail('22023', 'Invalid procedure call or argument'); END IF;
  IF first = 0 THEN first := 1; END IF;
  RETURN (extract(dow FROM $1)::integer + 1 - first + 7) % 7 + 1;
END $$;
CREATE OR REPLACE FUNCTION public.qz_datediff(text, timestamp, timestamp, double precision DEFAULT 1) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  a date := $2::date;
  b date := $3::date;
  first integer := coalesce(round($4), 1)::integer;
BEGIN
  IF $2 IS NULL OR $3 IS NULL OR $1 IS NULL THEN RETURN NULL; END IF;
  CASE lower(trim($1))
    WHEN 'yyyy' THEN RETURN extract(year FROM b) - extract(year FROM a);
    WHEN 'q' THEN RETURN (extract(year FROM b) * 4 + (extract(month FROM b) - 1) / 3)::bigint
                       - (extract(year FROM a) * 4 + (extract(month FROM a) - 1) / 3)::bigint;
    WHEN 'm' THEN RETURN (extract(year FROM b) * 12 + extract(month FROM b)) - (extract(year FROM a) * 12 + extract(month FROM a));
    WHEN 'y', 'd' THEN RETURN b - a;
    WHEN 'w' THEN RETURN (b - a) / 7;
    WHEN 'ww' THEN
      IF first = 0 THEN first := 1; END IF;
      IF first < 1 OR first > 7 THEN PERFORM public.qz_fail('22023', 'Invalid procedure call or argument'); END IF;
      RETURN floor(((b - date '1899-12-30') - (public.qz_weekday(b::timestamp, first) - 1)) / 7.0)
           - floor(((a - date '1899-12-30') - (public.qz_weekday(a::timestamp, first) - 1)) / 7.0);
    WHEN 'h' THEN RETURN floor(extract(epoch FROM $3) / 3600) - floor(extract(epoch FROM $2) / 3600);
    WHEN 'n' THEN RETURN floor(extract(epoch FROM $3) / 60) - floor(extract(epoch FROM $2) / 60);
    WHEN 's' THEN RETURN extract(epoch FROM $3)::bigint - extract(epoch FROM $2)::bigint;
    ELSE PERFORM public.qz_fail('22023', 'Invalid procedure call or argument');
  END CASE;
  RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION public.qz_datepart(text, timestamp, double precision DEFAULT 1) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL OR $2 IS NULL THEN RETURN NULL; END IF;
  CASE lower(trim($1))
    WHEN 'yyyy' THEN RETURN extract(year FROM $2);
    WHEN 'q' THEN RETURN extract(quarter FROM $2);
    WHEN 'm' THEN RETURN extract(month FROM $2);
    WHEN 'y' THEN RETURN extract(doy FROM $2);
    WHEN 'd' THEN RETURN extract(day FROM $2);
    WHEN 'w' THEN RETURN public.qz_weekday($2, $3);
    WHEN 'ww' THEN
      RETURN (extract(doy FROM $2)::integer - 1 + public.qz_weekday(date_trunc('year', $2), $3) - 1) / 7 + 1;
    WHEN 'h' THEN RETURN extract(hour FROM $2);
    WHEN 'n' THEN RETURN extract(minute FROM $2);
    WHEN 's' THEN RETURN floor(extract(second FROM $2));
    ELSE PERFORM public.qz_fail('22023', 'Invalid procedure call or argument');
  END CASE;
  RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION public.qz_dateserial(double precision, double precision, double precision) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  y bigint := public.qz_whole($1);
  months bigint;
BEGIN
  IF y >= 0 AND y < 30 THEN y := y + 2000; ELSIF y >= 30 AND y < 100 THEN y := y + 1900; END IF;
  months := y * 12 + public.qz_whole($2) - 1;
  IF floor(months / 12.0) < 100 OR floor(months / 12.0) > 9999 THEN
    PERFORM public.qz_fail('22023', 'Invalid procedure call or argument');
  END IF;
  RETURN make_date(floor(months / 12.0)::integer, (months - floor(months / 12.0)::bigint * 12)::integer + 1, 1)::timestamp
         + make_interval(days => (public.qz_whole($3) - 1)::integer);
END $$;
CREATE OR REPLACE FUNCTION public.qz_datevalue(timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT date_trunc('day', $1) $$;
CREATE OR REPLACE FUNCTION public.qz_timevalue(timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT timestamp '1899-12-30' + ($1 - date_trunc('day', $1)) $$;
CREATE OR REPLACE FUNCTION public.qz_year(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(year FROM $1)::integer $$;
CREATE OR REPLACE FUNCTION public.qz_month(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(month FROM $1)::integer $$;
CREATE OR REPLACE FUNCTION public.qz_day(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(day FROM $1)::integer $$;
CREATE OR REPLACE FUNCTION public.qz_hour(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(hour FROM $1)::integer $$;
CREATE OR REPLACE FUNCTION public.qz_minute(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT extract(minute FROM $1)::integer $$;
CREATE OR REPLACE FUNCTION public.qz_second(timestamp) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT floor(extract(second FROM $1))::integer $$;
CREATE OR REPLACE FUNCTION public.qz_time() RETURNS timestamp LANGUAGE sql STABLE AS $$
  SELECT timestamp '1899-12-30' + (localtimestamp(0) - date_trunc('day', localtimestamp(0))) $$;

-- Conversions.
CREATE OR REPLACE FUNCTION public.qz_val(text) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  digits text;
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  digits := substring(regexp_replace($1, '[ \t\n\r]', '', 'g') FROM '^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eEdD][+-]?[0-9]+)?');
  IF digits IS NULL THEN RETURN 0; END IF;
  RETURN translate(digits, 'dD', 'ee')::double precision;
END $$;
CREATE OR REPLACE FUNCTION public.qz_cstr(text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN $1;
END $$;
CREATE OR REPLACE FUNCTION public.qz_clng(double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  IF round($1) < -2147483648 OR round($1) > 2147483647 THEN PERFORM public.qz_fail('22003', 'Overflow'); END IF;
  RETURN round($1)::integer;
END $$;
CREATE OR REPLACE FUNCTION public.qz_clng(text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_clng(trim($1)::double precision) $$;
CREATE OR REPLACE FUNCTION public.qz_cint(double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  IF round($1) < -32768 OR round($1) > 32767 THEN PERFORM public.qz_fail('22003', 'Overflow'); END IF;
  RETURN round($1)::integer;
END $$;
CREATE OR REPLACE FUNCTION public.qz_cint(text) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_cint(trim($1)::double precision) $$;
CREATE OR REPLACE FUNCTION public.qz_ccur(numeric) RETURNS numeric(19,4) LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  IF abs($1) >= 922337203685477.5808 THEN PERFORM public.qz_fail('22003', 'Overflow'); END IF;
  RETURN public.qz_round_even($1, 4);
END $$;
CREATE OR REPLACE FUNCTION public.qz_ccur(text) RETURNS numeric(19,4) LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_ccur(trim($1)::numeric) $$;
CREATE OR REPLACE FUNCTION public.qz_cdbl(double precision) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN $1;
END $$;
CREATE OR REPLACE FUNCTION public.qz_cdbl(text) RETURNS double precision LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_cdbl(trim($1)::double precision) $$;
CREATE OR REPLACE FUNCTION public.qz_cbool(double precision) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN CASE WHEN $1 <> 0 THEN -1 ELSE 0 END;
END $$;

-- Text. A count is rounded to a whole number as the engine passes it.
CREATE OR REPLACE FUNCTION public.qz_count(double precision) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF public.qz_whole($1) < 0 THEN PERFORM public.qz_fail('22023', 'Invalid procedure call or argument'); END IF;
  RETURN public.qz_whole($1);
END $$;
CREATE OR REPLACE FUNCTION public.qz_left(text, double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_count($2); RETURN NULL; END IF;
  RETURN substr($1, 1, least(public.qz_count($2), 2147483647)::integer);
END $$;
CREATE OR REPLACE FUNCTION public.qz_right(text, double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n bigint := public.qz_count($2);
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  IF n >= length($1) THEN RETURN $1; END IF;
  RETURN substr($1, length($1) - n::integer + 1);
END $$;
CREATE OR REPLACE FUNCTION public.qz_mid(text, double precision, double precision DEFAULT NULL) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  start bigint := public.qz_whole($2);
BEGIN
  IF start < 1 THEN PERFORM public.qz_fail('22023', 'Invalid procedure call or argument'); END IF;
  IF $3 IS NOT NULL THEN PERFORM public.qz_count($3); END IF;
  IF $1 IS NULL THEN RETURN NULL; END IF;
  IF start > length($1) THEN RETURN ''; END IF;
  IF $3 IS NULL THEN RETURN substr($1, start::integer); END IF;
  RETURN substr($1, start::integer, least(public.qz_count($3), 2147483647)::integer);
END $$;
CREATE OR REPLACE FUNCTION public.qz_len(text) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT length($1)::bigint $$;
-- InStr compares without regard to case in a query, as the engine does.
CREATE OR REPLACE FUNCTION public.qz_instr(double precision, text, text) RETURNS bigint LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  start bigint := public.qz_whole($1);
  found integer;
BEGIN
  IF start < 1 THEN PERFORM public.qz_fail('22023', 'Invalid procedure call or argument'); END IF;
  IF $2 IS NULL OR $3 IS NULL THEN RETURN NULL; END IF;
  IF start > length($2) THEN RETURN 0; END IF;
  IF $3 = '' THEN RETURN start; END IF;
  found := strpos(lower(substr($2, start::integer)), lower($3));
  RETURN CASE WHEN found = 0 THEN 0 ELSE found + start - 1 END;
END $$;
CREATE OR REPLACE FUNCTION public.qz_instr(text, text) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_instr(1, $1, $2) $$;
CREATE OR REPLACE FUNCTION public.qz_ucase(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT upper($1) $$;
CREATE OR REPLACE FUNCTION public.qz_lcase(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT lower($1) $$;
CREATE OR REPLACE FUNCTION public.qz_trim(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT btrim($1, ' ') $$;
CREATE OR REPLACE FUNCTION public.qz_ltrim(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT ltrim($1, ' ') $$;
CREATE OR REPLACE FUNCTION public.qz_rtrim(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT rtrim($1, ' ') $$;
CREATE OR REPLACE FUNCTION public.qz_space(double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT repeat(' ', public.qz_count($1)::integer) $$;

-- Numbers: Int rounds down, Fix toward zero, Round halves to even.
CREATE OR REPLACE FUNCTION public.qz_int(numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT floor($1) $$;
CREATE OR REPLACE FUNCTION public.qz_int(double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT floor($1) $$;
CREATE OR REPLACE FUNCTION public.qz_fix(numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT trunc($1) $$;
CREATE OR REPLACE FUNCTION public.qz_fix(double precision) RETURNS double precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT trunc($1) $$;
CREATE OR REPLACE FUNCTION public.qz_round(numeric, double precision DEFAULT 0) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  RETURN public.qz_round_even($1, public.qz_count($2)::integer);
END $$;
CREATE OR REPLACE FUNCTION public.qz_round(double precision, double precision DEFAULT 0) RETURNS double precision LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  RETURN public.qz_round_even($1::numeric, public.qz_count($2)::integer)::double precision;
END $$;

-- Format, and a value as the engine writes it as text: dates month first,
-- the time on a twelve-hour clock; English names of days and months. Format
-- gives a Null as an empty text.
CREATE OR REPLACE FUNCTION public.qz_timetext(timestamp) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT to_char($1, 'FMHH12:MI:SS AM') $$;
CREATE OR REPLACE FUNCTION public.qz_shortdate(timestamp) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT extract(month FROM $1)::integer || '/' || extract(day FROM $1)::integer || '/' || extract(year FROM $1)::integer $$;
CREATE OR REPLACE FUNCTION public.qz_datetext(timestamp) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CASE WHEN $1::date = date '1899-12-30' THEN public.qz_timetext($1)
              WHEN $1 = date_trunc('day', $1) THEN public.qz_shortdate($1)
              ELSE public.qz_shortdate($1) || ' ' || public.qz_timetext($1) END $$;
CREATE OR REPLACE FUNCTION public.qz_format_date(v timestamp, pattern text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  fields text[] := '{}';
  counts integer[] := '{}';
  texts text[] := '{}';
  i integer := 1;
  n integer := length(pattern);
  c text;
  j integer;
  k integer;
  close integer;
  twelve boolean := false;
  out text := '';
  h integer;
  slash integer;
BEGIN
  WHILE i <= n LOOP
    c := substr(pattern, i, 1);
    IF c = '"' THEN
      close := strpos(substr(pattern, i + 1), '"');
      IF close = 0 THEN close := n - i + 1; END IF;
      fields := fields || ''::text; counts := counts || 0; texts := texts || substr(pattern, i + 1, close - 1);
      i := i + close + 1;
      CONTINUE;
    END IF;
    IF c = '\' THEN
      IF i < n THEN fields := fields || ''::text; counts := counts || 0; texts := texts || substr(pattern, i + 1, 1); END IF;
      i := i + 2;
      CONTINUE;
    END IF;
    k := CASE WHEN upper(substr(pattern, i, 5)) = 'AM/PM' THEN 5 WHEN upper(substr(pattern, i, 4)) = 'AMPM' THEN 4
              WHEN upper(substr(pattern, i, 3)) = 'A/P' THEN 3 ELSE 0 END;
    IF k > 0 THEN
      fields := fields || 'a'::text; counts := counts || 0; texts := texts || substr(pattern, i, k);
      twelve := true;
      i := i + k;
      CONTINUE;
    END IF;
    IF strpos('dwmqyhnsct', lower(c)) > 0 THEN
      j := i;
      WHILE j <= n AND lower(substr(pattern, j, 1)) = lower(c) LOOP j := j + 1; END LOOP;
      fields := fields || lower(c); counts := counts || (j - i); texts := texts || ''::text;
      i := j;
      CONTINUE;
    END IF;
    fields := fields || ''::text; counts := counts || 0; texts := texts || c;
    i := i + 1;
  END LOOP;
  n := coalesce(array_length(fields, 1), 0);
  -- "m" or "mm" right after an hour, or right before seconds, is minutes.
  FOR i IN 1 .. n LOOP
    IF fields[i] = 'm' AND counts[i] <= 2 THEN
      j := i - 1;
      WHILE j >= 1 AND fields[j] = '' LOOP j := j - 1; END LOOP;
      k := i + 1;
      WHILE k <= n AND fields[k] = '' LOOP k := k + 1; END LOOP;
      IF (j >= 1 AND fields[j] = 'h') OR (k <= n AND fields[k] = 's') THEN fields[i] := 'n'; END IF;
    END IF;
  END LOOP;
  FOR i IN 1 .. n LOOP
    c := fields[i];
    k := counts[i];
    out := out || CASE
      WHEN c = '' THEN texts[i]
      WHEN c = 'd' THEN CASE k WHEN 1 THEN to_char(v, 'FMDD') WHEN 2 THEN to_char(v, 'DD') WHEN 3 THEN to_char(v, 'Dy')
                               WHEN 4 THEN to_char(v, 'FMDay') WHEN 5 THEN public.qz_shortdate(v)
                               ELSE public.qz_format_date(v, 'dddd, mmmm d, yyyy') END
      WHEN c = 'w' THEN CASE WHEN k = 1 THEN public.qz_weekday(v)::text ELSE public.qz_datepart('ww', v)::text END
      WHEN c = 'm' THEN CASE k WHEN 1 THEN to_char(v, 'FMMM') WHEN 2 THEN to_char(v, 'MM') WHEN 3 THEN to_char(v, 'Mon')
                               ELSE to_char(v, 'FMMonth') END
      WHEN c = 'q' THEN extract(quarter FROM v)::integer::text
      WHEN c = 'y' THEN CASE k WHEN 1 THEN extract(doy FROM v)::integer::text WHEN 2 THEN to_char(v, 'YY')
                               ELSE extract(year FROM v)::integer::text END
      WHEN c = 'h' THEN lpad((CASE WHEN twelve THEN (extract(hour FROM v)::integer + 11) % 12 + 1
                                   ELSE extract(hour FROM v)::integer END)::text, least(k, 2), '0')
      WHEN c = 'n' THEN lpad(extract(minute FROM v)::integer::text, least(k, 2), '0')
      WHEN c = 's' THEN lpad(floor(extract(second FROM v))::integer::text, least(k, 2), '0')
      WHEN c = 'c' THEN public.qz_datetext(v)
      WHEN c = 't' THEN public.qz_timetext(v)
      WHEN c = 'a' THEN CASE
        WHEN upper(texts[i]) = 'AMPM' THEN CASE WHEN extract(hour FROM v) >= 12 THEN 'PM' ELSE 'AM' END
        WHEN extract(hour FROM v) >= 12 THEN substr(texts[i], strpos(texts[i], '/') + 1)
        ELSE left(texts[i], strpos(texts[i], '/') - 1) END
      ELSE '' END;
  END LOOP;
  RETURN out;
END $$;

-- A number by a pattern of digit places: 0 a digit always, # a digit when
-- there is one, "." the decimal point, "," thousands (between places) or a
-- scale of a thousand (after them), % a hundredth; up to three sections for
-- positive, negative and zero values.
CREATE OR REPLACE FUNCTION public.qz_format_section(v numeric, section text, minus boolean) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  kinds text[] := '{}';
  texts text[] := '{}';
  i integer := 1;
  n integer := length(section);
  c text;
  close integer;
  point integer := 0;
  first integer := 0;
  last integer := 0;
  grouping boolean := false;
  scale integer := 0;
  percents integer := 0;
  min_int integer := 0;
  decimals integer := 0;
  min_dec integer := 0;
  whole text;
  fraction text;
  rest text;
  places text[];
  out text := '';
  written boolean;
  f integer := 1;
  int_end integer;
BEGIN
  WHILE i <= n LOOP
    c := substr(section, i, 1);
    IF c = '"' THEN
      close := strpos(substr(section, i + 1), '"');
      IF close = 0 THEN close := n - i + 1; END IF;
      kinds := kinds || 'L'::text; texts := texts || substr(section, i + 1, close - 1);
      i := i + close + 1;
      CONTINUE;
    ELSIF c = '\' THEN
      IF i < n THEN kinds := kinds || 'L'::text; texts := texts || substr(section, i + 1, 1); END IF;
      i := i + 2;
      CONTINUE;
    ELSIF upper(c) = 'E' AND substr(section, i + 1, 1) IN ('+', '-') THEN
      PERFORM public.qz_fail('22023', 'Invalid procedure call or argument');
    ELSIF c IN ('0', '#', ',', '%') THEN
      kinds := kinds || c; texts := texts || c;
    ELSIF c = '.' AND point = 0 THEN
      kinds := kinds || c; texts := texts || c;
      point := coalesce(array_length(kinds, 1), 0);
    ELSE
      kinds := kinds || 'L'::text; texts := texts || c;
    END IF;
    i := i + 1;
  END LOOP;
  n := coalesce(array_length(kinds, 1), 0);
  int_end := CASE WHEN point > 0 THEN point - 1 ELSE n END;
  FOR i IN 1 .. int_end LOOP
    IF kinds[i] IN ('0', '#') THEN
      IF first = 0 THEN first := i; END IF;
      last := i;
    END IF;
  END LOOP;
  FOR i IN 1 .. n LOOP
    IF kinds[i] = ',' THEN
      IF i <= int_end AND first > 0 AND i > first AND i < last THEN
        grouping := true; kinds[i] := 'L'; texts[i] := '';
      ELSIF i <= int_end AND last > 0 AND i > last THEN
        scale := scale + 1; kinds[i] := 'L'; texts[i] := '';
      ELSE
        kinds[i] := 'L';
      END IF;
    ELSIF kinds[i] = '%' THEN
      percents := percents + 1;
    END IF;
  END LOOP;
  v := abs(v) * power(10::numeric, 2 * percents - 3 * scale);
  FOR i IN 1 .. int_end LOOP
    IF kinds[i] IN ('0', '#') AND (kinds[i] = '0' OR min_int > 0) THEN min_int := min_int + 1; END IF;
  END LOOP;
  FOR i IN int_end + 1 .. n LOOP
    IF kinds[i] IN ('0', '#') THEN
      decimals := decimals + 1;
      IF kinds[i] = '0' THEN min_dec := decimals; END IF;
    END IF;
  END LOOP;
  v := round(v, decimals);
  IF v = 0 THEN minus := false; END IF;
  whole := trunc(v)::text;
  IF whole = '0' THEN whole := ''; END IF;
  fraction := rtrim(substr(trim_scale(v - trunc(v))::text, 3), '0');
  IF length(whole) < min_int THEN whole := repeat('0', min_int - length(whole)) || whole; END IF;
  IF length(fraction) < min_dec THEN fraction := fraction || repeat('0', min_dec - length(fraction)); END IF;
  places := array_fill(''::text, ARRAY[greatest(n, 1)]);
  IF grouping AND first > 0 THEN
    places[first] := CASE WHEN whole = '' THEN '' ELSE to_char(whole::numeric, 'FM999,999,999,999,999,999,999') END;
  ELSIF first > 0 THEN
    rest := whole;
    FOR i IN REVERSE last .. 1 LOOP
      IF kinds[i] IN ('0', '#') THEN
        IF i = first THEN places[i] := rest; EXIT; END IF;
        IF rest <> '' THEN places[i] := right(rest, 1); rest := left(rest, -1); END IF;
      END IF;
    END LOOP;
  END IF;
  FOR i IN int_end + 1 .. n LOOP
    IF kinds[i] IN ('0', '#') AND f <= length(fraction) THEN places[i] := substr(fraction, f, 1); f := f + 1; END IF;
  END LOOP;
  written := first > 0;
  FOR i IN 1 .. n LOOP
    IF NOT written AND i = point THEN out := out || whole; written := true; END IF;
    out := out || CASE WHEN kinds[i] IN ('0', '#') THEN places[i] ELSE texts[i] END;
  END LOOP;
  RETURN CASE WHEN minus THEN '-' || out ELSE out END;
END $$;
CREATE OR REPLACE FUNCTION public.qz_format_number(v numeric, pattern text) RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  sections text[] := regexp_split_to_array(pattern, ';');
BEGIN
  IF v = 0 AND array_length(sections, 1) >= 3 AND sections[3] <> '' THEN
    RETURN public.qz_format_section(v, sections[3], false);
  END IF;
  IF v < 0 AND array_length(sections, 1) >= 2 AND sections[2] <> '' THEN
    RETURN public.qz_format_section(v, sections[2], false);
  END IF;
  RETURN public.qz_format_section(v, sections[1], v < 0);
END $$;
-- The named formats.
CREATE OR REPLACE FUNCTION public.qz_named_format(name text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CASE lower(trim(name))
    WHEN 'currency' THEN '$#,##0.00;($#,##0.00)' WHEN 'fixed' THEN '0.00' WHEN 'standard' THEN '#,##0.00'
    WHEN 'percent' THEN '0.00%' WHEN 'long date' THEN 'dddd, mmmm d, yyyy' WHEN 'medium date' THEN 'dd-mmm-yy'
    WHEN 'short date' THEN 'm/d/yyyy' WHEN 'long time' THEN 'h:nn:ss AM/PM' WHEN 'medium time' THEN 'hh:nn AM/PM'
    WHEN 'short time' THEN 'hh:nn' ELSE name END $$;
CREATE OR REPLACE FUNCTION public.qz_format(timestamp, text DEFAULT NULL) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN RETURN ''; END IF;
  IF coalesce($2, '') = '' OR lower(trim($2)) = 'general date' THEN RETURN public.qz_datetext($1); END IF;
  RETURN public.qz_format_date($1, public.qz_named_format($2));
END $$;
CREATE OR REPLACE FUNCTION public.qz_format(numeric, text DEFAULT NULL) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN RETURN ''; END IF;
  IF coalesce($2, '') = '' OR lower(trim($2)) = 'general number' THEN RETURN public.qz_text($1); END IF;
  CASE lower(trim($2))
    WHEN 'yes/no' THEN RETURN CASE WHEN $1 <> 0 THEN 'Yes' ELSE 'No' END;
    WHEN 'true/false' THEN RETURN CASE WHEN $1 <> 0 THEN 'True' ELSE 'False' END;
    WHEN 'on/off' THEN RETURN CASE WHEN $1 <> 0 THEN 'On' ELSE 'Off' END;
    ELSE RETURN public.qz_format_number($1, public.qz_named_format($2));
  END CASE;
END $$;
CREATE OR REPLACE FUNCTION public.qz_format(double precision, text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $1 IS NULL THEN '' WHEN coalesce($2, '') = '' OR lower(trim($2)) = 'general number' THEN public.qz_text($1)
              ELSE public.qz_format($1::numeric, $2) END $$;
CREATE OR REPLACE FUNCTION public.qz_format(bigint, text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT public.qz_format($1::numeric, $2) $$;
CREATE OR REPLACE FUNCTION public.qz_format(integer, text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT public.qz_format($1::numeric, $2) $$;
CREATE OR REPLACE FUNCTION public.qz_format(text, text DEFAULT NULL) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN $1 IS NULL THEN ''
              WHEN $2 IS NULL OR $2 = '' THEN $1
              WHEN $2 ~ '^[<>!@&]*$' AND $2 ~ '[<>]' THEN CASE WHEN $2 ~ '>' THEN upper($1) ELSE lower($1) END
              ELSE $1 END $$;
-- CStr of a date is the engine's date text.
CREATE OR REPLACE FUNCTION public.qz_cstr(timestamp) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN public.qz_datetext($1);
END $$;
CREATE OR REPLACE FUNCTION public.qz_chr(double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  code bigint := public.qz_whole($1);
BEGIN
  IF code < 0 OR code > 65535 THEN PERFORM public.qz_fail('22023', 'Invalid procedure call or argument'); END IF;
  RETURN chr(code::integer);
END $$;
CREATE OR REPLACE FUNCTION public.qz_asc(text) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  IF $1 = '' THEN PERFORM public.qz_fail('22023', 'Invalid procedure call or argument'); END IF;
  RETURN ascii($1);
END $$;
CREATE OR REPLACE FUNCTION public.qz_cstr(numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_cstr(public.qz_text($1)) $$;
CREATE OR REPLACE FUNCTION public.qz_cstr(double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_cstr(public.qz_text($1)) $$;
CREATE OR REPLACE FUNCTION public.qz_cstr(bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_cstr(public.qz_text($1)) $$;
CREATE OR REPLACE FUNCTION public.qz_cstr(integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_cstr(public.qz_text($1)) $$;
-- Str: a number with a place for its sign, a blank when it has none.
CREATE OR REPLACE FUNCTION public.qz_str(numeric) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN CASE WHEN $1 >= 0 THEN ' ' ELSE '' END || public.qz_text($1);
END $$;
CREATE OR REPLACE FUNCTION public.qz_str(double precision) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN CASE WHEN $1 >= 0 THEN ' ' ELSE '' END || public.qz_text($1);
END $$;
CREATE OR REPLACE FUNCTION public.qz_str(bigint) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_str($1::numeric) $$;
CREATE OR REPLACE FUNCTION public.qz_str(integer) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_str($1::numeric) $$;
CREATE OR REPLACE FUNCTION public.qz_str(timestamp) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT public.qz_cstr($1) $$;
-- String: a character, or the character of a code, so many times.
CREATE OR REPLACE FUNCTION public.qz_string(double precision, text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n bigint := public.qz_count($1);
BEGIN
  IF $2 IS NULL THEN RETURN NULL; END IF;
  IF $2 = '' THEN PERFORM public.qz_fail('22023', 'Invalid procedure call or argument'); END IF;
  RETURN repeat(left($2, 1), n::integer);
END $$;
CREATE OR REPLACE FUNCTION public.qz_string(double precision, double precision) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT public.qz_string($1, chr(((public.qz_whole($2) % 256 + 256) % 256)::integer)) $$;
-- CDate: a number is days from the engine's day zero; a text is read month first.
CREATE OR REPLACE FUNCTION public.qz_cdate(timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN $1;
END $$;
CREATE OR REPLACE FUNCTION public.qz_cdate(double precision) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN public.qz_days(timestamp '1899-12-30', $1);
END $$;
CREATE OR REPLACE FUNCTION public.qz_cdate(text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE SET datestyle = 'ISO, MDY' AS $$
BEGIN
  IF $1 IS NULL THEN PERFORM public.qz_fail('22004', 'Invalid use of Null'); END IF;
  RETURN date_trunc('second', trim($1)::timestamp);
EXCEPTION WHEN invalid_datetime_format OR datetime_field_overflow THEN
  PERFORM public.qz_fail('22018', 'Type mismatch');
  RETURN NULL;
END $$;
)SQL";
}

} // namespace dao::server
