; The sound generator's tones, noise and envelopes, one stretch of 25
; frames (half a second) each: channel A at 440 Hz, B at 1 kHz, C at 3 kHz,
; the three together, noise on B, a decaying envelope on A, a triangle
; envelope on C at 3 kHz, then silence. Interrupts stay off; frames are
; counted on the video chip's frame flag.
;
; The triangle's steps (0.9 ms) are short against a 1 kHz tone's half
; period, so its level would hang on the tone's phase against them, and
; that on which 16-cycle tick each period write lands (a period of 0, as at
; power-on, toggles every tick). openMSX's sound ticks drift against the
; processor's clock by a few T-states a second, so the phase is a toss-up
; between the two; at 3 kHz it moves the level by under 1 %.
;
; RAM: C000h 'V' once silent.
        include "video.inc"
        include "machine.inc"

BORDER          equ 0Ah
stretch_frames  equ 25

start:
        di
        call text_screen
        ld hl, stretches
next_stretch:
        ld a, (hl)
        or a
        jr z, silent
        ld c, 0                 ; register 0-13; 13 only when not FFh
        inc hl
write_register:
        ld a, c
        cp 13
        jr nz, write_it
        ld a, (hl)
        inc a
        jr z, written
write_it:
        ld a, c
        out (0A0h), a
        ld a, (hl)
        out (0A1h), a
written:
        inc hl
        inc c
        ld a, c
        cp 14
        jr nz, write_register
        ld b, stretch_frames
wait_stretch:
        call wait_frame
        djnz wait_stretch
        jr next_stretch
silent:
        jp finish

; Each: 1, then registers 0-13.
stretches:
        ;  tone A     tone B     tone C     noise mixer vol A vol B vol C envelope   shape
        db 1, 0FEh, 0, 0, 0,     0, 0,      0,    0BEh, 15,   0,    0,    0, 0,      0FFh
        db 1, 0, 0,    70h, 0,   0, 0,      0,    0BDh, 0,    12,   0,    0, 0,      0FFh
        db 1, 0, 0,    0, 0,     25h, 0,    0,    0BBh, 0,    0,    10,   0, 0,      0FFh
        db 1, 0FEh, 0, 0A9h, 0,  7Fh, 0,    0,    0B8h, 13,   11,   9,    0, 0,      0FFh
        db 1, 0, 0,    0, 0,     0, 0,      0Ah,  0AFh, 0,    15,   0,    0, 0,      0FFh
        db 1, 0FEh, 0, 0, 0,     0, 0,      0,    0BEh, 10h,  0,    0,    0A0h, 0Fh, 00h
        db 1, 0, 0,    0, 0,     25h, 0,    0,    0BBh, 0,    0,    10h,  0C8h, 0,   0Eh
        db 1, 0, 0,    0, 0,     0, 0,      0,    0BFh, 0,    0,    0,    0, 0,      0FFh
        db 0

        cartridge_end
