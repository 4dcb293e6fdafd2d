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

/* Names and texts are passed as pointer and length (a Pascal string's characters). */

void oprocedu_bind(oprocedu_market* marketdata, oprocedu_indicator* indicatordata); /* the records every call fills or writes */
void oprocedu_bind_alldone(unsigned char* alldone);                                 /* kept equal to oprocedu_alldone() after every call */
void oprocedu_bind_clock(const unsigned char** clock);                              /* where the step's stamp stays, kept up to date by every call: 12 characters (0 past its length), its length, 3 bytes 0 */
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
