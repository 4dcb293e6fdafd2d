{ OPROCEDU: everything a chartable source uses.

  A chartable has this shape:

    USES OPROCEDU;
    CONST datafilename='MACD---P.05I';
     BEGIN
      Howtochart(line,autoadjust,datafilename);
      REPEAT
       Readmarketfile;
       indicatordata.data:=marketdata.last;
       indicatordata.color:=green;
       Writechartdatafile;
       Nexttime;
      UNTIL Alldone;
      Done;
     END.

  The runtime itself is the C library liboprocedu (oprocedu.h); this unit holds the records
  it fills and writes, and ends the program when a call says so: Halt(2) after the
  " BAD BUILD - HALT=2" text, Halt(4) from Done, a run-time error for errors the runtime
  does not report itself (read and write errors, a value too large for a data file). }
unit OPROCEDU;

interface

{$PACKRECORDS C}
{ The calls of every step index the lane only within what the runtime set out. }
{$RANGECHECKS OFF}
{$OVERFLOWCHECKS OFF}
{$INLINE ON}
{$MODESWITCH RESULT}

const
  { Chart styles for Howtochart. }
  candlestick = 1; { a market drawn as candlesticks; 2 is the other bar style }
  line = 3;        { indicator and profit series }

  { The chartadjust of the source template: the chart scales the series itself. }
  autoadjust = 4;

  { Colours for indicatordata.color. In a profit series GREEN or LIGHTGREEN is long,
    RED or LIGHTRED short, YELLOW or CYAN out of the market. }
  BLUE = 1;
  GREEN = 2;
  CYAN = 3;
  RED = 4;
  MAGENTA = 5;
  BROWN = 6;
  LIGHTGRAY = 7;
  LIGHTBLUE = 9;
  LIGHTGREEN = 10;
  LIGHTCYAN = 11;
  LIGHTRED = 12;
  LIGHTMAGENTA = 13;
  YELLOW = 14;
  WHITE = 15;

type
  oprocedu_marketrecord = record
    timestamp: string[12]; { YYYYMMDDHHMM }
    last: real;
    high: real;
    low: real;
    volume: real;
  end;
  oprocedu_indicatorrecord = record
    data: real;
    color: byte;
  end;

var
  { The current market record, or the raw record just read. }
  marketdata: oprocedu_marketrecord;

  { The value and colour to write; also receives indicator input records. }
  indicatordata: oprocedu_indicatorrecord;

{ Set-up, the first call: reads the level's settings, finds datafilename in the chart
  list, stores the chart style and chartadjust (0..4, or 255 to leave them alone) and
  creates the output file. }
procedure Howtochart(style: byte; chartadjust: byte; datafilename: shortstring);

{ Inputs: n is the input's number, name its six-character base name (for example 'SP_M--',
  'MACD--'). }
procedure openrawstockfile(n: byte; name: shortstring);     { raw data, n = 1..6 }
procedure openindicatorfile(n: byte; name: shortstring);    { an earlier indicator, n = 1..18 }
procedure openmarketfile;                                   { the market file }

{ This step's record of an input. The calls of every step are inline: the chartable calls
  the runtime itself. }
procedure Readrawstockfile(n: byte); inline;   { into marketdata }
procedure Readmarketfile; inline;              { into marketdata }
procedure Readindicatorfile(n: byte); inline;  { into indicatordata }

type
  datetext = string[8];

{ The date YYYYMMDD of the current step. }
function Currentdate: datetext; inline;

{ Currentdate = text, for a chartable that follows the day on every step: a whole date is
  compared with a text of eight characters as one word, where comparing two strings calls
  the compiler's string routines. }
function Currentdateis(const text: shortstring): boolean; inline;

procedure Writechartdatafile; inline;  { writes this step's record }
procedure Nexttime; inline;            { moves to the next step }
function Alldone: boolean; inline;     { true when no step is left }
procedure Done;                { closes every file and ends the program with exit code 4 }

{ Not for chartables: the runtime's calls that the inline procedures above make, and what
  they do when a call does not return 0 (carry on). }
function oprocedu_readrawstockfile(n: byte): longint; cdecl; external name 'oprocedu_readrawstockfile';
function oprocedu_readmarketfile: longint; cdecl; external name 'oprocedu_readmarketfile';
function oprocedu_readindicatorfile(n: byte): longint; cdecl; external name 'oprocedu_readindicatorfile';
function oprocedu_writechartdatafile: longint; cdecl; external name 'oprocedu_writechartdatafile';
function oprocedu_nexttime: longint; cdecl; external name 'oprocedu_nexttime';
procedure oprocedu_stop(status: longint);

type
  { The step's stamp as the runtime keeps it: twelve characters (0 past its length), its
    length, three bytes 0. }
  oprocedu_clocktext = packed array[0..15] of byte;

type
  { The lane: the usual steps of a run, which the calls of every step take here without
    calling the runtime, as the runtime set them out (oprocedu.h). }
  oprocedu_lanestep = record
    market: oprocedu_marketrecord;
    clock: oprocedu_clocktext;
  end;
  oprocedu_laneinput = record
    records: pbyte; { the file record of step k at records + 7 * k, for steps before ending }
    ending: int64;
  end;
  oprocedu_lanerecord = record
    step: int64;
    steps: int64;
    current: ^oprocedu_lanestep; { step's record, the next one after it; nil: no lane, or a
                                   market run's }
    written: int64;
    writable: int64;
    out: pbyte;
    { A market run's lane, which leaves steps and current at 0: its steps, the step's raw
      record and stamp, and the raw input that Readrawstockfile reads in place. }
    marketsteps: int64;
    marketcurrent: ^oprocedu_lanestep;
    raw: int64; { 256, which no input's number is, when there is no market lane }
    inputs: array[1..18] of oprocedu_laneinput;
  end;

  oprocedu_marketwords = array[0..5] of qword;
  { The record in three pieces of sixteen bytes, each copied as a whole: with AVX the compiler
    moves such a piece in one load and one store. }
  oprocedu_marketpiece = record
    low, high: qword;
  end;
  oprocedu_marketpieces = array[0..2] of oprocedu_marketpiece;

var
  oprocedu_lane: oprocedu_lanerecord;
  { The runtime's completion flag, which it keeps up to date here: Alldone reads it without
    a call. }
  oprocedu_alldone_flag: byte;
  { Where the runtime keeps the step's stamp, for Currentdate to read without a call; in a
    lane, the step's record holds it. }
  oprocedu_clock: ^oprocedu_clocktext;
  { indicatordata.data as its 64 bits, which the lane's reads and writes convert. }
  oprocedu_indicatorbits: qword absolute indicatordata;

{ The stamp of the current step: the lane's step's, or else the runtime's. }
function oprocedu_stepclock: pointer; inline;

{ marketdata := record, in three moves of sixteen bytes (six of eight without AVX): an
  assignment of the whole record is a string move, which takes longer to start. }
procedure oprocedu_copymarket(const record_: oprocedu_marketrecord); inline;

implementation

{ The C++ run-time libraries are linked in whole rather than loaded at start: loading and
  relocating libstdc++.so costs a run more than half a millisecond. Named as files, the
  archives go to the linker as one group with liboprocedu, which needs them. }
{$linklib liboprocedu.a}
{$linklib libstdc++.a}
{$linklib libgcc_eh.a}
{$linklib libgcc.a}
{$linklib c}
{$linklib m}

{$if sizeof(marketdata) <> 48}
  {$error marketdata does not have the layout of oprocedu_market}
{$endif}
{$if sizeof(indicatordata) <> 16}
  {$error indicatordata does not have the layout of oprocedu_indicator}
{$endif}
{$if sizeof(oprocedu_lanestep) <> 64}
  {$error oprocedu_lanestep does not have the layout of oprocedu_lane_step}
{$endif}
{$if sizeof(oprocedu_lane) <> 72 + 18 * 16}
  {$error oprocedu_lane does not have the layout of oprocedu_lane}
{$endif}

const
  StatusContinue = 0;
  StatusFailure = 2;
  StatusComplete = 4;

procedure oprocedu_bind(market, indicator: pointer); cdecl; external name 'oprocedu_bind';
procedure oprocedu_bind_alldone(alldone: pointer); cdecl; external name 'oprocedu_bind_alldone';
procedure oprocedu_bind_clock(clock: pointer); cdecl; external name 'oprocedu_bind_clock';
procedure oprocedu_bind_lane(lane: pointer); cdecl; external name 'oprocedu_bind_lane';
function oprocedu_howtochart(style, chartadjust: byte; name: pchar; length: longint): longint;
  cdecl; external name 'oprocedu_howtochart';
function oprocedu_openrawstockfile(n: byte; name: pchar; length: longint): longint;
  cdecl; external name 'oprocedu_openrawstockfile';
function oprocedu_openindicatorfile(n: byte; name: pchar; length: longint): longint;
  cdecl; external name 'oprocedu_openindicatorfile';
function oprocedu_openmarketfile: longint; cdecl; external name 'oprocedu_openmarketfile';
function oprocedu_done: longint; cdecl; external name 'oprocedu_done';
procedure oprocedu_flush; cdecl; external name 'oprocedu_flush';
function oprocedu_exit_text: pchar; cdecl; external name 'oprocedu_exit_text';

{ Ends the program as a call that did not say carry on asks; Halt flushes Pascal's own
  output first. }
procedure oprocedu_stop(status: longint);
begin
  if status = StatusFailure then
  begin
    write(oprocedu_exit_text);
    Halt(StatusFailure);
  end;
  if status = StatusComplete then
    Halt(StatusComplete);
  writeln(ErrOutput, oprocedu_exit_text);
  RunError(status);
end;

procedure Check(status: longint);
begin
  if status <> StatusContinue then
    oprocedu_stop(status);
end;

procedure Howtochart(style: byte; chartadjust: byte; datafilename: shortstring);
begin
  Check(oprocedu_howtochart(style, chartadjust, @datafilename[1], length(datafilename)));
end;

procedure openrawstockfile(n: byte; name: shortstring);
begin
  Check(oprocedu_openrawstockfile(n, @name[1], length(name)));
end;

procedure openindicatorfile(n: byte; name: shortstring);
begin
  Check(oprocedu_openindicatorfile(n, @name[1], length(name)));
end;

procedure openmarketfile;
begin
  Check(oprocedu_openmarketfile);
end;

procedure oprocedu_copymarket(const record_: oprocedu_marketrecord);
begin
  { Written to marketdata itself rather than through a pointer: its address goes into the
    moves. }
  oprocedu_marketpieces(marketdata)[0] := oprocedu_marketpieces(record_)[0];
  oprocedu_marketpieces(marketdata)[1] := oprocedu_marketpieces(record_)[1];
  oprocedu_marketpieces(marketdata)[2] := oprocedu_marketpieces(record_)[2];
end;

procedure Readrawstockfile(n: byte);
var
  status: longint;
begin
  if n = oprocedu_lane.raw then
    oprocedu_copymarket(oprocedu_lane.marketcurrent^.market)
  else
  begin
    status := oprocedu_readrawstockfile(n);
    if status <> 0 then
      oprocedu_stop(status);
  end;
end;

procedure Readmarketfile;
var
  status: longint;
  current: ^oprocedu_lanestep;
begin
  current := oprocedu_lane.current;
  if current <> nil then
    oprocedu_copymarket(current^.market)
  else
  begin
    status := oprocedu_readmarketfile;
    if status <> 0 then
      oprocedu_stop(status);
  end;
end;

procedure Readindicatorfile(n: byte);
var
  status: longint;
  step: int64;
  image, exponent, bits: qword;
  source: pbyte;
begin
  if (n >= 1) and (n <= 18) then
  begin
    { The lane's steps go only forward from where the runtime filled the input in. }
    step := oprocedu_lane.step;
    if step < oprocedu_lane.inputs[n].ending then
    begin
      { The file's 6-byte real as a double, bit for bit: exponent byte e (bias 129, 0 for
        zero), 39 bits of fraction, the sign on top. Bits are masked before they are shifted,
        here and in Writechartdatafile: Free Pascal 3.2 optimises a right shift followed by a
        left one (the sign's move) into one shift with the wrong mask. }
      source := oprocedu_lane.inputs[n].records + 7 * step;
      { One load of the record's six bytes and the two after them (its colour, then the next
        record's or the read window's slack), which the masks below leave out. }
      image := pqword(source)^;
      exponent := image and $FF;
      bits := 0;
      if exponent <> 0 then
        bits := ((image and $800000000000) shl 16) or ((exponent + 894) shl 52) or
                ((image and $7FFFFFFFFF00) shl 5);
      oprocedu_indicatorbits := bits;
      indicatordata.color := source[6];
      exit;
    end;
  end;
  status := oprocedu_readindicatorfile(n);
  if status <> 0 then
    oprocedu_stop(status);
end;

function oprocedu_stepclock: pointer;
begin
  if oprocedu_lane.current <> nil then
    Result := @oprocedu_lane.current^.clock
  else
    Result := oprocedu_clock;
end;

function Currentdate: datetext;
var
  count: byte;
  clock: ^oprocedu_clocktext;
begin
  { The first eight characters of the stamp, or all if it is shorter; the whole word is
    moved, since the result has room for eight. }
  clock := oprocedu_stepclock;
  count := clock^[12];
  if count > 8 then
    count := 8;
  Result[0] := chr(count);
  pqword(@Result[1])^ := pqword(clock)^;
end;

function Currentdateis(const text: shortstring): boolean;
var
  clock: ^oprocedu_clocktext;
begin
  clock := oprocedu_stepclock;
  { Eight characters of the stamp against a text of eight, which has room for the word read;
    a shorter stamp or any other text goes the long way. }
  if (clock^[12] >= 8) and (length(text) = 8) then
    Result := pqword(@text[1])^ = pqword(clock)^
  else
    Result := Currentdate = text;
end;

procedure Writechartdatafile;
var
  status: longint;
  step: int64;
  bits, rounded, exponent: qword;
  current: ^oprocedu_lanestep;
  values, written: ^oprocedu_marketwords;
begin
  step := oprocedu_lane.step;
  if (step < oprocedu_lane.writable) and (step = oprocedu_lane.written) then
  begin
    { The value as the file's 6-byte real, rounded to nearest: the exponent byte, the
      fraction, the sign on top, then the colour; one word of 8 bytes, whose last one the
      next record writes over. Zero is all zeros. Values that round out of range, to zero
      or past the largest, NaN and infinities are the runtime's to write or report. }
    bits := oprocedu_indicatorbits;
    rounded := ((bits and $7FFFFFFFFFFFFFFF) + 4096) shr 13;
    exponent := (rounded shr 39) - 894;
    if exponent - 1 < qword(255) then
    begin
      pqword(oprocedu_lane.out + 7 * step)^ := exponent or ((rounded and $7FFFFFFFFF) shl 8) or
        ((bits and qword($8000000000000000)) shr 16) or (qword(indicatordata.color) shl 48);
      oprocedu_lane.written := step + 1;
      exit;
    end;
    if (bits and $7FFFFFFFFFFFFFFF) = 0 then
    begin
      pqword(oprocedu_lane.out + 7 * step)^ := qword(indicatordata.color) shl 48;
      oprocedu_lane.written := step + 1;
      exit;
    end;
  end;
  if (step < oprocedu_lane.marketsteps) and (step = oprocedu_lane.written) then
  begin
    { A market run: the raw record of the step as it was read, stamped with the step's
      time. Words 2 to 5 of the record are its four values; the stamp and the gap behind it
      take up words 0 and 1. }
    current := oprocedu_lane.marketcurrent;
    values := @marketdata;
    written := @current^.market;
    if ((values^[2] xor written^[2]) or (values^[3] xor written^[3]) or
        (values^[4] xor written^[4]) or (values^[5] xor written^[5])) = 0 then
    begin
      marketdata.timestamp[0] := #12;
      pqword(@marketdata.timestamp[1])^ := pqword(@current^.clock[0])^;
      plongword(@marketdata.timestamp[9])^ := plongword(@current^.clock[8])^;
      oprocedu_lane.written := step + 1;
      exit;
    end;
  end;
  status := oprocedu_writechartdatafile;
  if status <> 0 then
    oprocedu_stop(status);
end;

procedure Nexttime;
var
  status: longint;
  step: int64;
  current: ^oprocedu_lanestep;
begin
  step := oprocedu_lane.step + 1;
  if step < oprocedu_lane.steps then
  begin
    oprocedu_lane.step := step;
    current := oprocedu_lane.current + 1;
    oprocedu_lane.current := current;
    oprocedu_copymarket(current^.market);
    exit;
  end;
  if step < oprocedu_lane.marketsteps then
  begin
    oprocedu_lane.step := step;
    current := oprocedu_lane.marketcurrent + 1;
    oprocedu_lane.marketcurrent := current;
    oprocedu_clock := @current^.clock;
    oprocedu_copymarket(current^.market);
    exit;
  end;
  status := oprocedu_nexttime;
  if status <> 0 then
    oprocedu_stop(status);
end;

function Alldone: boolean;
begin
  Alldone := oprocedu_alldone_flag <> 0;
end;

procedure Done;
begin
  Check(oprocedu_done);
end;

initialization
  oprocedu_bind(@marketdata, @indicatordata);
  oprocedu_bind_alldone(@oprocedu_alldone_flag);
  oprocedu_bind_clock(@oprocedu_clock);
  oprocedu_bind_lane(@oprocedu_lane);

finalization
  { Also after a run-time error in the chartable's own code: what was written stays. }
  oprocedu_flush;
end.
