/* The chartable runtime as a C interface, for the Pascal unit OPROCEDU.
 *
 * A chartable calls, in this order: oprocedu_bind once, oprocedu_howtochart, the opens it
 * needs, then per step the reads, oprocedu_writechartdatafile and oprocedu_nexttime until
 * oprocedu_alldone, then oprocedu_done.
 *
 * Every call that returns int returns a status, and the caller, not the runtime, ends the
 * program, so that the caller's own output buffers are flushed first:
 *    0                  carry on
 *    OPROCEDU_FAILURE   write oprocedu_exit_text() to standard output, end with exit code 2
 *    OPROCEDU_COMPLETE  the run is complete (oprocedu_done only): end with exit code 4
 *    anything else      a run-time error of that number (100 read error, 101 write error,
 *                       103 file not open, 201 range error, 205 real overflow, ...);
 *                       oprocedu_exit_text() says which file or value (a line for standard
 *                       error); end with that code
 */
#ifndef OPROCEDU_H
#define OPROCEDU_H

#ifdef __cplusplus
extern "C" {
#endif

#define OPROCEDU_CONTINUE 0
#define OPROCEDU_FAILURE 2
#define OPROCEDU_COMPLETE 4

/* The caller's market record: the Pascal record (string[12]; real x 4) with C alignment. */
typedef struct oprocedu_market {
    unsigned char timestamp[13]; /* length byte, then up to 12 characters YYYYMMDDHHMM */
    double last;
    double high;
    double low;
    double volume;
} oprocedu_market;

/* The caller's indicator or profit record: value and colour of the step. */
typedef struct oprocedu_indicator {
    double data;
    unsigned char color;
} oprocedu_indicator;

/* The lane: the usual steps of a run, between two records that need the runtime, that the
 * caller takes without a call. The runtime fills it in at a step (step 0); while it holds
 * steps, the caller's Nexttime, Readmarketfile, Readrawstockfile, Readindicatorfile and
 * Writechartdatafile may do their work on it alone, as set out at each member, and call the
 * runtime when they cannot. Every call of the runtime first takes over what was done in the
 * lane (the records written, the steps taken) and empties it; it may fill it in again on the
 * way out. An indicator or profit run's records are the data files' own, 7 bytes: the value
 * as a 6-byte real, then the colour. In a market run, each step's record is the raw record
 * that the clock's alignment found for it, which Nexttime and Readrawstockfile both give. */
#define OPROCEDU_LANE_STEPS 1024

/* A step's market record as the lane holds it, and its stamp as the clock keeps it. */
typedef struct oprocedu_lane_step {
    oprocedu_market market;
    unsigned char clock[16];
} oprocedu_lane_step;

typedef struct oprocedu_lane_input {
    const unsigned char* records; /* the file record of the lane's step k at records + 7 k, for
                                     the steps from where the runtime filled it in (the step of
                                     its call) to end; 8 bytes may be read there */
    long long end;
} oprocedu_lane_input;

typedef struct oprocedu_lane {
    long long step;                 /* the caller's: the steps taken since step 0 */
    long long steps;                /* Nexttime in place while step + 1 < steps: step := step + 1,
                                       current := current + 1, marketdata := current->market;
                                       0: no lane, or a market run's */
    const oprocedu_lane_step* current; /* the record and stamp of step, the steps' records lying
                                        one after the other; null when there is no lane, or a
                                        market run's. Readmarketfile in place from it,
                                        Currentdate from its clock (the bound clock is the
                                        runtime's step 0 until the lane is left) */
    long long written;              /* the caller's: the records written, one a step from step 0 */
    long long writable;             /* Writechartdatafile in place while step = written < writable,
                                       for a value that is zero or whose 6-byte real, rounded
                                       to nearest, has an exponent byte of 1..255: the record of
                                       indicatordata at out + 7 step (a word of 8 bytes may be
                                       stored there), written := step + 1 */
    unsigned char* out;
    long long marketsteps;          /* a market run's lane, which leaves steps and current at 0:
                                       Nexttime in place while step + 1 < marketsteps: step :=
                                       step + 1, marketcurrent := marketcurrent + 1, the bound
                                       clock := marketcurrent->clock, marketdata :=
                                       marketcurrent->market; 0: no market lane */
    const oprocedu_lane_step* marketcurrent; /* the step's raw record and stamp. Readrawstockfile
                                       (raw) in place: marketdata := marketcurrent->market.
                                       Writechartdatafile in place while step = written <
                                       marketsteps and marketdata's four values are
                                       marketcurrent->market's, bit for bit: marketdata's stamp
                                       := marketcurrent->clock (length 12, then the characters),
                                       written := step + 1; the runtime has put the record in
                                       the output already */
    long long raw;                  /* the market lane's raw input; 256 (no input's number) when
                                       there is none */
    oprocedu_lane_input inputs[18]; /* Readindicatorfile(n) in place from inputs[n - 1] while
                                       step < end; end 0: the runtime's call fills it in, if it
                                       can */
} oprocedu_lane;

/* Names and texts are passed as pointer and length (a Pascal string's characters). */

void oprocedu_bind(oprocedu_market* marketdata, oprocedu_indicator* indicatordata); /* the records every call fills or writes */
void oprocedu_bind_alldone(unsigned char* alldone);                                 /* kept equal to oprocedu_alldone() after every call */
void oprocedu_bind_clock(const unsigned char** clock);                              /* where the step's stamp stays, kept up to date by every call: 12 characters (0 past its length), its length, 3 bytes 0 */
void oprocedu_bind_lane(oprocedu_lane* lane);                                       /* the caller's lane; until bound there is none */
int oprocedu_howtochart(unsigned char style, unsigned char chartadjust, const char* datafilename, int length); /* set-up, first call */
int oprocedu_openrawstockfile(unsigned char n, const char* name, int length);      /* raw input n (1..6), base name */
int oprocedu_openindicatorfile(unsigned char n, const char* name, int length);     /* indicator input n (1..18), base name */
int oprocedu_openmarketfile(void);                                                  /* market file of the current year */
int oprocedu_readrawstockfile(unsigned char n);                                     /* raw input n's record into marketdata */
int oprocedu_readmarketfile(void);                                                  /* this step's market record into marketdata */
int oprocedu_readindicatorfile(unsigned char n);                                    /* input n's record into indicatordata */
int oprocedu_currentdate(char out[8]);                                              /* date YYYYMMDD of the step; returns its length */
int oprocedu_writechartdatafile(void);                                              /* write this step's record */
int oprocedu_nexttime(void);                                                        /* advance to the next step */
int oprocedu_alldone(void);                                                         /* 1 when no step is left, else 0 */
int oprocedu_done(void);                                                            /* close everything; OPROCEDU_COMPLETE */
void oprocedu_flush(void);                                                          /* put what was written on disk (program end) */
const char* oprocedu_exit_text(void);                                               /* failure: the text for standard output; run-time error: what failed */

#ifdef __cplusplus
}
#endif

#endif
