; A cartridge that plays a script of sound register writes, one step after
; so many frames: the generator's tones, noise and envelopes, then the SCC.
; Run as a Konami SCC cartridge. The test that compares the sound reads the
; same script from the ROM at 4100h: entries of (frames to wait, target,
; register, value), target 0 the PSG, 1 the SCC at 9800h; FFh ends it.

        org 4000h
        db "AB"
        dw init
        ds 12

init:   di
        in a,(0A8h)             ; page 2 from this cartridge's slot, for the SCC
        and 0Ch
        add a,a
        add a,a
        ld b,a
        in a,(0A8h)
        and 0CFh
        or b
        out (0A8h),a
        ld a,3Fh
        ld (9000h),a            ; show the SCC
        ld a,0E0h               ; VDP: display and frame interrupt on
        out (99h),a
        ld a,81h
        out (99h),a
        ld hl,script
        ei
next:   ld a,(hl)
        cp 0FFh
        jr z,stop
        inc hl
        or a
        jr z,apply
        ld b,a
wait:   halt
        djnz wait
apply:  ld a,(hl)
        inc hl
        ld c,(hl)
        inc hl
        ld e,(hl)
        inc hl
        or a
        jr nz,scc
        ld a,c
        out (0A0h),a
        ld a,e
        out (0A1h),a
        jr next
scc:    ld b,98h
        ld a,e
        ld (bc),a
        jr next
stop:   halt
        jr stop

        ds 4100h-$, 0
script:
        ; 440 Hz on channel A at full volume
        db 0, 0, 0, 254
        db 0, 0, 1, 0
        db 0, 0, 8, 15
        db 0, 0, 7, 0BEh
        ; 1 kHz on B at volume 12
        db 25, 0, 8, 0
        db 0, 0, 2, 112
        db 0, 0, 3, 0
        db 0, 0, 9, 12
        db 0, 0, 7, 0BDh
        ; 3 kHz on C at volume 10
        db 25, 0, 9, 0
        db 0, 0, 4, 37
        db 0, 0, 5, 0
        db 0, 0, 10, 10
        db 0, 0, 7, 0BBh
        ; noise on A, period 16
        db 25, 0, 10, 0
        db 0, 0, 6, 16
        db 0, 0, 8, 15
        db 0, 0, 7, 0B7h
        ; 1 kHz on A through the repeating saw envelope, 0.1 s a cycle
        db 25, 0, 0, 112
        db 0, 0, 11, 188
        db 0, 0, 12, 2
        db 0, 0, 13, 0Ch
        db 0, 0, 8, 10h
        db 0, 0, 7, 0BEh
        ; the triangle envelope, 0.1 s a cycle
        db 25, 0, 11, 94
        db 0, 0, 12, 1
        db 0, 0, 13, 0Eh
        ; the SCC: a square on channel 1 at 438.7 Hz, full volume
        db 25, 0, 8, 0
n       defl 0
        rept 16
        db 0, 1, n, 7Fh
n       defl n+1
        endm
        rept 16
        db 0, 1, n, 80h
n       defl n+1
        endm
        db 0, 1, 80h, 0FEh
        db 0, 1, 81h, 0
        db 0, 1, 8Ah, 15
        db 0, 1, 8Fh, 1
        ; half volume
        db 25, 1, 8Ah, 8
        ; silence
        db 25, 1, 8Fh, 0
        db 25, 0FFh

        ds 8000h-$, 0FFh
