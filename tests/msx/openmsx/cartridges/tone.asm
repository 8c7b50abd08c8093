; The sound chip's channel A alone at full volume, tone period 254:
; 3579545 / 32 / 254 = 440.4 Hz. For the capture's own test.
        org 4000h
        db "AB"
        dw start
        ds 12, 0

; Sound chip register NUMBER := VALUE.
sound_register macro number, value
        ld a, number
        out (0A0h), a
        ld a, value
        out (0A1h), a
        endm

start:
        di
        sound_register 0, 254
        sound_register 1, 0
        sound_register 7, 0BEh  ; tone A only, port A in, port B out
        sound_register 8, 15
        ld a, 'V'
        ld (0C000h), a
stay:
        jr stay

        ds 8000h - $, 0FFh
